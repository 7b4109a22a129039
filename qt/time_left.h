#pragma once
// The time a search still needs, from the share of its tree done. The share
// grows slowly at first, while the search builds its tables, cuts its tree
// into subtrees and brings its threads up, and faster once every thread has
// work; measured from the start, the rate would stay too low and the time
// left too long. So the rate is measured over the later half of the time
// gone by, which forgets the start as the search goes on.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

class TimeLeft {
public:
    // A report: seconds since the search started, and the share done (0..1).
    void seen(double seconds, double share) {
        if (share > 0) reports_.push_back({seconds, share});
    }

    // Seconds left, once the reports tell a rate.
    std::optional<double> seconds_left() const {
        if (reports_.size() < 2) return {};
        const Report& last = reports_.back();
        const Report* from = &reports_.front();
        for (const Report& r : reports_)
            if (r.seconds <= last.seconds / 2) from = &r;
        if (last.share <= from->share || last.seconds <= from->seconds) return {};
        const double rate = (last.share - from->share) / (last.seconds - from->seconds);
        return (1 - last.share) / rate;
    }

private:
    struct Report {
        double seconds = 0, share = 0;
    };
    std::vector<Report> reports_;
};

// "about 12 s left", in the unit that reads best.
inline std::string time_left_text(double seconds) {
    if (seconds < 1) return "under a second left";
    if (seconds < 90) return "about " + std::to_string(std::lround(seconds)) + " s left";
    if (seconds < 90 * 60) return "about " + std::to_string(std::lround(seconds / 60)) + " min left";
    return "about " + std::to_string(std::lround(seconds / 3600)) + " h left";
}

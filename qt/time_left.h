#pragma once
// The time a search still needs, from the share of its tree done. The share
// grows slowly at first, while the search builds its tables, cuts its tree
// into subtrees and brings its threads up, and faster once every thread has
// work; measured from the start, the rate would stay too low and the time
// left too long. So the rate is measured over the later half of the time
// gone by, which forgets the start as the search goes on.

#include <optional>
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

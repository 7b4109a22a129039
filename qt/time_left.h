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

// The time left as the strip shows it, short enough for its narrow label in
// every case: whole seconds, minutes, hours or days, and past a year only
// that, since an estimate that far out says nothing more (and may be
// beyond any whole number).
inline std::string time_left_text(double seconds) {
    constexpr double minute = 60, hour = 60 * minute, day = 24 * hour, year = 365 * day;
    const auto about = [](double n, const char* unit) {
        return "about " + std::to_string(std::lround(n)) + " " + unit;
    };
    if (!(seconds < year)) return "more than a year";
    if (seconds < 1) return "under a second";
    if (seconds < 90) return about(seconds, "s");
    if (seconds < 90 * minute) return about(seconds / minute, "min");
    if (seconds < 48 * hour) return about(seconds / hour, "h");
    return about(seconds / day, "days");
}

// What a label shows of the estimate `elapsed_seconds` into a search: nothing
// in its first moments, which say little about the rest.
inline std::string time_left_label(const TimeLeft& estimate, double elapsed_seconds) {
    const std::optional<double> left = estimate.seconds_left();
    if (!left || elapsed_seconds < 0.5) return {};
    return time_left_text(*left);
}

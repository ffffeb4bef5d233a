#include "sysfile.h"

#include <csignal>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// glibc before 2.41 names the field only by its union member.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace game::sysfile {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        // The self check above matters here: closing first would leave release only -1 to hand
        // back.
        reset();
        fd_ = other.release();
    }
    return *this;
}

int Fd::release() {
    return std::exchange(fd_, -1);
}

void Fd::reset() {
    if (fd_ >= 0) {
        const int saved = errno;
        ::close(std::exchange(fd_, -1)); // never again: the descriptor is gone even on EINTR
        errno = saved;
    }
}

Fd openAt(int folder, const std::string& name, int flags, mode_t mode) {
    return Fd(retry([&] { return ::openat(folder, name.c_str(), flags | O_CLOEXEC, mode); }));
}

bool statAt(int folder, const std::string& name, struct stat& st) {
    return retry([&] { return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW); }) == 0;
}

bool statOf(int fd, struct stat& st) {
    return retry([&] { return ::fstat(fd, &st); }) == 0;
}

namespace {

// Makes the transfer of the bytes from done on again until all size are done or one makes no
// progress; the count done, or -1.
template <class Transfer> ssize_t transferAll(std::size_t size, Transfer transfer) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = retry([&] { return transfer(done); });
        if (n <= 0) {
            return n < 0 ? -1 : static_cast<ssize_t>(done);
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

ssize_t readFully(int fd, unsigned char* buffer, std::size_t size) {
    return transferAll(size,
                       [&](std::size_t done) { return ::read(fd, buffer + done, size - done); });
}

bool writeFully(int fd, const unsigned char* data, std::size_t size) {
    const ssize_t n =
        transferAll(size, [&](std::size_t done) { return ::write(fd, data + done, size - done); });
    if (n >= 0 && static_cast<std::size_t>(n) < size) {
        errno = ENOSPC;
    }
    return n == static_cast<ssize_t>(size);
}

bool withinSizeLimit(std::size_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    return true;
}

namespace {

// While it lives, SIGALRM comes to this thread at the deadline and every few milliseconds after
// it, each time interrupting a blocking call. The repeats close the gap in which the first one
// could come just before the call starts to wait. The handler of SIGALRM is this one's
// meanwhile; both it and the thread's signal mask are restored after.
class DeadlineAlarm {
public:
    explicit DeadlineAlarm(std::chrono::steady_clock::time_point deadline) {
        struct sigaction action {};
        action.sa_handler = [](int) {}; // no SA_RESTART: the call returns EINTR
        sigemptyset(&action.sa_mask);
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event.sigev_notify_thread_id = ::gettid();
        // steady_clock is CLOCK_MONOTONIC.
        const auto since = deadline.time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        const itimerspec at{{0, 10'000'000},
                            {static_cast<time_t>(seconds.count()),
                             static_cast<long>((since - seconds) / std::chrono::nanoseconds(1))}};
        handled_ = ::sigaction(SIGALRM, &action, &previous_) == 0;
        unblocked_ = handled_ && ::pthread_sigmask(SIG_UNBLOCK, &alarm, &mask_) == 0;
        created_ = unblocked_ && ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
        armed_ = created_ && ::timer_settime(timer_, TIMER_ABSTIME, &at, nullptr) == 0;
    }
    DeadlineAlarm(const DeadlineAlarm&) = delete;
    DeadlineAlarm& operator=(const DeadlineAlarm&) = delete;
    ~DeadlineAlarm() {
        const int saved = errno;
        // A tick already sent is taken by the handler on the way out of this call, while it is
        // still ours.
        if (created_) {
            ::timer_delete(timer_);
        }
        if (unblocked_) {
            ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
        }
        if (handled_) {
            ::sigaction(SIGALRM, &previous_, nullptr);
        }
        errno = saved;
    }
    bool armed() const { return armed_; }

private:
    struct sigaction previous_ {};
    sigset_t mask_{};
    timer_t timer_{};
    bool handled_ = false;
    bool unblocked_ = false;
    bool created_ = false;
    bool armed_ = false;
};

} // namespace

bool lock(int fd, int op, std::chrono::steady_clock::time_point deadline) {
    const auto noLocksHere = [] {
        return errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS;
    };
    if (retry([&] { return ::flock(fd, op | LOCK_NB); }) == 0) {
        return true;
    }
    if (errno != EWOULDBLOCK) {
        return noLocksHere();
    }
    // Held by another program: a blocking wait, which the alarm ends at the deadline.
    const DeadlineAlarm alarm(deadline);
    if (!alarm.armed()) {
        return false;
    }
    for (;;) {
        if (::flock(fd, op) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return noLocksHere();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
    }
}

} // namespace game::sysfile

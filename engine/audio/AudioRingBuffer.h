#pragma once
// Single-producer single-consumer ring of stereo float frames: the main thread
// writes mixed audio, the device callback reads it. Lock-free (two atomics), so
// the callback never waits on the main thread.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace engine {

class AudioRingBuffer {
  public:
    explicit AudioRingBuffer(std::size_t capacityFrames)
        : buf_(2 * (capacityFrames + 1)), cap_(capacityFrames + 1) {}

    std::size_t capacity() const { return cap_ - 1; }
    std::size_t filled() const {
        std::size_t w = write_.load(std::memory_order_acquire), r = read_.load(std::memory_order_acquire);
        return (w + cap_ - r) % cap_;
    }
    std::size_t space() const { return capacity() - filled(); }

    // Producer: copies up to frames frames; answers how many were taken.
    std::size_t Write(const float* stereo, std::size_t frames) {
        std::size_t w = write_.load(std::memory_order_relaxed);
        std::size_t r = read_.load(std::memory_order_acquire);
        std::size_t n = std::min(frames, (r + cap_ - w - 1) % cap_);
        for (std::size_t i = 0; i < n; ++i) {
            buf_[2 * w] = stereo[2 * i];
            buf_[2 * w + 1] = stereo[2 * i + 1];
            w = (w + 1) % cap_;
        }
        write_.store(w, std::memory_order_release);
        return n;
    }
    // Consumer: fills frames frames, silence where the ring runs dry; answers the frames read.
    std::size_t Read(float* stereo, std::size_t frames) {
        std::size_t r = read_.load(std::memory_order_relaxed);
        std::size_t w = write_.load(std::memory_order_acquire);
        std::size_t n = std::min(frames, (w + cap_ - r) % cap_);
        for (std::size_t i = 0; i < n; ++i) {
            stereo[2 * i] = buf_[2 * r];
            stereo[2 * i + 1] = buf_[2 * r + 1];
            r = (r + 1) % cap_;
        }
        std::fill(stereo + 2 * n, stereo + 2 * frames, 0.f);
        read_.store(r, std::memory_order_release);
        return n;
    }

  private:
    std::vector<float> buf_;
    std::size_t cap_;
    std::atomic<std::size_t> write_{0};
    std::atomic<std::size_t> read_{0};
};

}  // namespace engine

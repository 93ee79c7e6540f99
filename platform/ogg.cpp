#include "platform/ogg.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pf {

namespace {

std::atomic<bool> onFirstPlay{false};
std::atomic<bool> heldForFirstFrame{false};
std::atomic<long> decodingEpoch{0};  // raised by StopOggDecoding: decodes begun before it stop

// An open Ogg Vorbis file and what its headers say; closed with it.
struct OggFile {
    OggVorbis_File vf{};
    bool open = false;
    int channels = 0, rate = 0;
    long expected = -1;  // the "SAMPLES" comment, or -1
    ~OggFile() {
        if (open) ov_clear(&vf);  // closes the file too
    }
    // Empty on success, else why the file cannot be read.
    std::string Open(const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return std::strerror(errno);
        if (const int code = ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT); code != 0) {
            std::fclose(f);
            return code == OV_EBADHEADER ? "corrupt Vorbis headers"
                   : code == OV_EREAD    ? "read error"
                                         : "not an Ogg Vorbis sound, or its headers are cut short";
        }
        open = true;
        const vorbis_info* vi = ov_info(&vf, -1);
        if (!vi || vi->channels < 1 || vi->rate <= 0) return "no sound stream in the file";
        channels = vi->channels;
        rate = int(vi->rate);
        if (vorbis_comment* vc = ov_comment(&vf, -1))
            if (const char* s = vorbis_comment_query(vc, "SAMPLES", 0)) expected = std::atol(s);
        return {};
    }
    // Decodes the whole stream into `out`, mixed down to mono; empty on success. With `epoch`,
    // stops with a message once decodingEpoch is no longer it.
    std::string Read(std::vector<float>& out, const long* epoch = nullptr) {
        const ogg_int64_t total = ov_pcm_total(&vf, -1);
        if (total > 0) out.reserve(size_t(total));
        for (;;) {
            float** pcm = nullptr;
            int section = 0;
            const long n = ov_read_float(&vf, &pcm, 4096, &section);
            if (n == 0) break;
            if (n < 0) return "the sound data is corrupt";
            if (epoch && *epoch != decodingEpoch) return "stopped: the program is closing";
            for (long i = 0; i < n; ++i) {
                float v = 0;
                for (int c = 0; c < channels; ++c) v += pcm[c][i];
                out.push_back(v / float(channels));
            }
        }
        if (expected >= 0 && long(out.size()) < expected)
            return "cut short: " + std::to_string(out.size()) + " of " + std::to_string(expected) + " samples";
        if (out.empty()) return "the sound is empty";
        return {};
    }
};

// The clips decoded when first played, one after another on a thread of the process, stopped
// and joined at exit (clips not begun are left empty then).
class ClipDecoder {
public:
    void Push(std::function<void()> job) {
        {
            std::lock_guard lock(m_);
            jobs_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }
    void Drop() {
        std::lock_guard lock(m_);
        jobs_.clear();
    }
    void Wake() {
        { std::lock_guard lock(m_); }
        wake_.notify_all();
    }
    ~ClipDecoder() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_);
                wake_.wait(lock, [this] { return stop_ || (!jobs_.empty() && !heldForFirstFrame); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex m_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

ClipDecoder clipDecoder;

}  // namespace

void DecodeOggOnFirstPlay(bool on) { onFirstPlay = on; }

void HoldOggForFirstFrame() { heldForFirstFrame = true; }

void OggFirstFrameShown() {
    if (heldForFirstFrame.exchange(false)) clipDecoder.Wake();
}

void StopOggDecoding() {
    ++decodingEpoch;
    clipDecoder.Drop();
}

ClipRef LoadOgg(const std::string& path, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot read " + path + ": " + why;
        return nullptr;
    };
    OggFile file;
    if (std::string why = file.Open(path); !why.empty()) return fail(why);
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    clip->sampleRate = file.rate;
    if (!onFirstPlay) {
        if (std::string why = file.Read(clip->samples); !why.empty()) return fail(why);
        return clip;
    }
    // Headers read: the samples wait for the first play, and are then decoded on the side.
    clip->ready = false;
    clip->decodeLater = [weak = std::weak_ptr<Clip>(clip), path] {
        clipDecoder.Push([weak, path, epoch = decodingEpoch.load()] {
            std::shared_ptr<Clip> c = weak.lock();
            if (!c) return;
            OggFile later;
            std::string why = later.Open(path);
            if (why.empty()) why = later.Read(c->samples, &epoch);
            if (!why.empty()) {
                if (epoch == decodingEpoch) std::fprintf(stderr, "cannot read %s: %s; it stays silent\n", path.c_str(), why.c_str());
                c->samples.clear();
            }
            c->ready.store(true, std::memory_order_release);
        });
    };
    return clip;
}

}  // namespace pf

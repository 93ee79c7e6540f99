#include "platform/sprite_library.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>

#include "platform/webp.h"

namespace pf {

namespace {

std::atomic<SpriteLibrary::Ahead> aheadMode{SpriteLibrary::Ahead::Off};
std::atomic<long> countAhead{0}, countOnUse{0}, countWaited{0}, countDetails{0};
constexpr const char* kDetailSuffix = "@3x.webp";

using Decoded = std::shared_future<std::shared_ptr<const Texture>>;

// Decoded pictures are shared by every library in the process (they never change), so a
// second scene, or a test that starts the game again, does not decode them again. A picture
// being decoded on one thread is waited for, not decoded twice.
std::mutex decodedMutex;
std::map<std::string, Decoded> decoded;
std::map<std::string, long> decodesOf;  // how often each file was decoded

std::shared_ptr<const Texture> Decode(const std::string& path, bool onUse) {
    std::promise<std::shared_ptr<const Texture>> promise;
    Decoded result;
    {
        std::lock_guard lock(decodedMutex);
        if (auto it = decoded.find(path); it != decoded.end()) {
            result = it->second;
        } else {
            decoded[path] = promise.get_future().share();
            ++decodesOf[path];
        }
    }
    if (result.valid()) {
        if (onUse && result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) ++countWaited;
        return result.get();
    }
    std::string err;
    std::shared_ptr<const Texture> t = LoadWebp(path, &err);
    if (!t) std::fprintf(stderr, "%s\n", err.c_str());
    ++(onUse ? countOnUse : countAhead);
    if (path.size() > 8 && path.compare(path.size() - 8, 8, kDetailSuffix) == 0) ++countDetails;
    promise.set_value(t);
    return t;
}

// How far the decoding of `path` is; when Done, `out` is the picture (null: it failed).
enum class Progress { NotBegun, UnderWay, Done };
Progress DecodeProgress(const std::string& path, std::shared_ptr<const Texture>& out) {
    std::lock_guard lock(decodedMutex);
    auto it = decoded.find(path);
    if (it == decoded.end()) return Progress::NotBegun;
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return Progress::UnderWay;
    out = it->second.get();
    return Progress::Done;
}

// Forgets the decoded picture at `path`: the next Decode of it decodes the file again.
void Forget(const std::string& path) {
    std::lock_guard lock(decodedMutex);
    decoded.erase(path);
}

// Pictures queued for decoding between frames, in order.
std::mutex betweenMutex;
std::deque<std::string> betweenFrames;

void DropFrom(std::deque<std::string>& queue, const std::set<std::string>& files) {
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const std::string& f) { return files.count(f) > 0; }),
                queue.end());
}

}  // namespace

// While set (the window's start), decoding threads take only the files pushed as urgent: the
// first frame's pictures; the others wait until that frame is shown.
std::atomic<bool> holdForFirstFrame{false};

// Files decoded on a thread of their own, in order (urgent ones first); stopping drops the files
// not begun.
class SpriteLibrary::DecodingThread {
public:
    DecodingThread() {
        std::lock_guard lock(threadsMutex());
        threads().insert(this);
    }
    void Push(const std::vector<std::string>& files, bool urgent = false) {
        {
            std::lock_guard lock(m_);
            std::deque<std::string>& q = urgent ? urgent_ : queue_;
            q.insert(q.end(), files.begin(), files.end());
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }
    // Takes these files out of the queue (one being decoded is finished).
    void Drop(const std::set<std::string>& files) {
        std::lock_guard lock(m_);
        DropFrom(urgent_, files);
        DropFrom(queue_, files);
    }
    // Empties the queue of every decoding thread.
    static void DropAll() {
        std::lock_guard lock(threadsMutex());
        for (DecodingThread* t : threads()) {
            std::lock_guard inner(t->m_);
            t->urgent_.clear();
            t->queue_.clear();
        }
    }
    // Wakes every decoding thread: the files held for the first frame may be taken.
    static void WakeAll() {
        std::lock_guard lock(threadsMutex());
        for (DecodingThread* t : threads()) {
            { std::lock_guard inner(t->m_); }
            t->wake_.notify_all();
        }
    }
    ~DecodingThread() {
        {
            std::lock_guard lock(threadsMutex());
            threads().erase(this);
        }
        {
            std::lock_guard lock(m_);
            stop_ = true;
            urgent_.clear();
            queue_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    static std::mutex& threadsMutex() {
        static std::mutex m;
        return m;
    }
    static std::set<DecodingThread*>& threads() {
        static std::set<DecodingThread*> all;
        return all;
    }
    void Run() {
        for (;;) {
            std::string file;
            {
                std::unique_lock lock(m_);
                wake_.wait(lock, [this] { return stop_ || !urgent_.empty() || (!queue_.empty() && !holdForFirstFrame); });
                if (stop_) return;
                std::deque<std::string>& q = urgent_.empty() ? queue_ : urgent_;
                file = std::move(q.front());
                q.pop_front();
            }
            Decode(file, false);
        }
    }
    std::mutex m_;
    std::condition_variable wake_;
    std::deque<std::string> urgent_, queue_;
    bool stop_ = false;
    std::thread thread_;
};

namespace {
// The detailed copies asked for while drawing, in the window: decoded on a thread of the process
// (a picture outlives its library, so not the library's), stopped and joined at exit.
SpriteLibrary::DecodingThread sideDecoder;


}  // namespace

bool SpriteLibrary::DecodeQueued(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (bool first = true;; first = false) {
        std::string file;
        {
            std::lock_guard lock(betweenMutex);
            if (betweenFrames.empty()) return false;
            if (!first && Clock::now() >= until) return true;
            file = std::move(betweenFrames.front());
            betweenFrames.pop_front();
        }
        Decode(file, false);
    }
}

void SpriteLibrary::SetAhead(Ahead mode) { aheadMode = mode; }

void SpriteLibrary::HoldForFirstFrame() { holdForFirstFrame = true; }

void SpriteLibrary::FirstFrameShown() {
    if (!holdForFirstFrame.exchange(false)) return;
    DecodingThread::WakeAll();
}

void SpriteLibrary::DropQueued() {
    DecodingThread::DropAll();
    std::lock_guard lock(betweenMutex);
    betweenFrames.clear();
}

long SpriteLibrary::Decodes(const SpriteRef& s) const {
    std::lock_guard lock(decodedMutex);
    auto it = s ? decodesOf.find(PathOf(s->name)) : decodesOf.end();
    return it == decodesOf.end() ? 0 : it->second;
}

bool SpriteLibrary::InMemory(const SpriteRef& s) const {
    if (!s) return false;
    if (s->texture) return true;
    std::shared_ptr<const Texture> t;
    return DecodeProgress(PathOf(s->name), t) != Progress::NotBegun;
}
SpriteLibrary::Counts SpriteLibrary::GetCounts() { return {countAhead.load(), countOnUse.load(), countWaited.load(), countDetails.load()}; }

SpriteLibrary::SpriteLibrary(std::string dir) : dir_(std::move(dir)) {}
SpriteLibrary::~SpriteLibrary() = default;

SpriteRef SpriteLibrary::Get(const std::string& name, std::string* error) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // Names come from our own data; still, keep them inside the folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        if (error) *error = "bad picture name \"" + name + "\"";
        return nullptr;
    }
    const std::string base = dir_ + "/" + name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(base + ".webp", ec)) {
        if (error) *error = base + ".webp is missing (the pictures are drawn by the build: run make)";
        return nullptr;
    }
    if (!CheckWebp(base + ".webp", error)) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = name;
    if (std::filesystem::is_regular_file(base + "@3x.webp", ec)) {
        if (!CheckWebp(base + "@3x.webp", error)) return nullptr;
        withDetail_.insert(name);
    }
    Arm(*s);
    if (std::ifstream slice(base + ".slice"); slice) {
        if (!(slice >> s->sliceLeft >> s->sliceTop >> s->sliceRight >> s->sliceBottom)) {
            if (error) *error = base + ".slice: needs four whole numbers: left top right bottom";
            return nullptr;
        }
    }
    cache_[name] = s;
    order_.push_back(name);
    return s;
}

void SpriteLibrary::Arm(const Sprite& s) const {
    s.loadTexture = [path = PathOf(s.name)] { return Decode(path, true); };
    ArmDetail(s);
}

std::string SpriteLibrary::DetailPathOf(const std::string& name) const { return dir_ + "/" + name + kDetailSuffix; }

void SpriteLibrary::ArmDetail(const Sprite& s) const {
    if (withDetail_.count(s.name))
        s.loadDetail = [path = DetailPathOf(s.name)](bool& later) { return DetailOnTheSide(path, later); };
}

void SpriteLibrary::LetGoIdleDetails(int frames) {
    if (aheadMode == Ahead::Off) return;
    for (const std::string& name : withDetail_) {
        auto it = cache_.find(name);
        if (it == cache_.end() || !it->second->detail) continue;
        const Sprite& s = *it->second;
        if (++s.detailIdle <= frames) continue;
        s.detail = nullptr;
        s.detailIdle = 0;
        ArmDetail(s);
        Forget(DetailPathOf(name));
    }
}

void SpriteLibrary::DecodeAhead(const std::vector<SpriteRef>& first, const std::vector<SpriteRef>& heldBack) {
    if (aheadMode == Ahead::Off) return;
    // The files, in order: the pictures asked for first, then the others not held back.
    std::vector<std::string> files;
    std::set<std::string> seen;
    for (const SpriteRef& s : heldBack)
        if (s) seen.insert(s->name);
    for (const SpriteRef& s : first)
        if (s) seen.erase(s->name);
    auto add = [&](const std::string& name) {
        if (!cache_.count(name) || !seen.insert(name).second) return;
        if (cache_.at(name)->loadTexture) files.push_back(PathOf(name));
    };
    for (const SpriteRef& s : first)
        if (s) add(s->name);
    for (const std::string& name : order_) add(name);
    Queue(files);
}

void SpriteLibrary::DecodeOnly(const std::vector<SpriteRef>& pictures) { Queue(FilesOf(pictures)); }

void SpriteLibrary::DecodeFirst(const std::vector<SpriteRef>& pictures) { Queue(FilesOf(pictures), true); }

std::vector<std::string> SpriteLibrary::FilesOf(const std::vector<SpriteRef>& pictures) const {
    std::vector<std::string> files;
    if (aheadMode == Ahead::Off) return files;
    std::set<std::string> seen;
    for (const SpriteRef& s : pictures)
        if (s && cache_.count(s->name) && seen.insert(s->name).second && s->loadTexture) files.push_back(PathOf(s->name));
    return files;
}

void SpriteLibrary::Release(const std::vector<SpriteRef>& pictures) {
    if (aheadMode == Ahead::Off) return;
    std::set<std::string> files;
    for (const SpriteRef& s : pictures) {
        auto it = s ? cache_.find(s->name) : cache_.end();
        // Only this library's pictures from files: one made in code has nothing to decode again.
        if (it == cache_.end() || it->second != s || std::find(order_.begin(), order_.end(), s->name) == order_.end())
            continue;
        s->texture = nullptr;
        s->detail = nullptr;
        Arm(*s);
        files.insert(PathOf(s->name));
        if (withDetail_.count(s->name)) files.insert(DetailPathOf(s->name));
    }
    if (files.empty()) return;
    if (decoder_) decoder_->Drop(files);
    sideDecoder.Drop(files);
    {
        std::lock_guard lock(betweenMutex);
        DropFrom(betweenFrames, files);
    }
    for (const std::string& f : files) Forget(f);
}

void SpriteLibrary::Queue(const std::vector<std::string>& files, bool urgent) {
    if (files.empty()) return;
    if (aheadMode == Ahead::AtOnce) {
        for (const std::string& f : files) Decode(f, false);
        return;
    }
    if (aheadMode == Ahead::Background) {
        if (!decoder_) decoder_ = std::make_unique<DecodingThread>();
        decoder_->Push(files, urgent);
        return;
    }
    std::lock_guard lock(betweenMutex);
    betweenFrames.insert(betweenFrames.end(), files.begin(), files.end());
}

std::shared_ptr<const Texture> SpriteLibrary::DetailOnTheSide(const std::string& path, bool& later) {
    const Ahead mode = aheadMode;
    if (mode == Ahead::Off) return Decode(path, true);  // headless: decoded when first drawn
    std::shared_ptr<const Texture> t;
    const Progress p = DecodeProgress(path, t);
    if (p == Progress::Done) return t;
    // Asked for again on each drawing until its decoding begins; a second decode of one file
    // only finds the first.
    if (p == Progress::NotBegun) {
        if (mode == Ahead::Background) {
            sideDecoder.Push({path});
        } else {
            std::lock_guard lock(betweenMutex);
            betweenFrames.push_back(path);
        }
    }
    later = true;
    return nullptr;
}

}  // namespace pf

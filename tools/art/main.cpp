// artgen: draws the game's pictures.
//   artgen --out DIR --cards FILE --duel FILE [--jobs N]  every picture, as DIR/NAME.webp (+ @3x, .slice),
//                                                       painted on N threads (default: one per core)
//   artgen --cards FILE --duel FILE --preview-marks PNG  the highlight-frame check sheet
//   artgen --cards FILE --duel FILE --preview-cards PNG  a contact sheet of the card pictures
//   artgen --icons DIR --art ARTDIR                     the app icons, from the drawn title pictures
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/font.h"
#include "tools/art/cards.h"
#include "tools/art/icons.h"
#include "tools/art/world.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: artgen --cards FILE --duel FILE (--out DIR [--jobs N] | [--preview-marks PNG] [--preview-cards PNG])\n"
                         "       artgen --icons DIR --art ARTDIR\n");
    return 2;
}

// Runs the jobs on `threads` threads, in the order listed. Each thread paints with a context and
// fonts of its own (the font library caches and is not shared between threads); fonts open and
// close one thread at a time, as FreeType's shared library state requires. The errors are gathered
// in the jobs' order, so the output and the messages do not depend on the number of threads.
void Paint(art::ArtContext& ctx, const std::vector<art::ArtJob>& jobs, int threads, const std::string& regular,
           const std::optional<std::string>& bold) {
    std::vector<std::vector<std::string>> errors(jobs.size());
    std::vector<int> written(jobs.size(), 0);
    std::atomic<size_t> next{0};
    std::mutex fontLock;
    auto worker = [&] {
        std::unique_ptr<pf::FontLibrary> fonts;
        std::string error;
        bool open;
        {
            std::lock_guard<std::mutex> lock(fontLock);
            fonts = std::make_unique<pf::FontLibrary>();
            open = fonts->Open(regular, bold ? *bold : std::string(), &error);
        }
        for (size_t i; (i = next++) < jobs.size();) {
            if (!open) {
                errors[i].push_back(error);
                continue;
            }
            art::ArtContext local = ctx;
            local.fonts = fonts.get();
            local.errors.clear();
            local.written = 0;
            jobs[i](local);
            errors[i] = std::move(local.errors);
            written[i] = local.written;
        }
        std::lock_guard<std::mutex> lock(fontLock);
        fonts.reset();
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    for (size_t i = 0; i < jobs.size(); ++i) {
        ctx.errors.insert(ctx.errors.end(), errors[i].begin(), errors[i].end());
        ctx.written += written[i];
    }
}

}  // namespace

int main(int argc, char** argv) {
    art::ArtContext ctx;
    std::string previewMarks, previewCards, iconDir, iconArt;
    int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--out") ctx.outDir = argv[++i];
        else if (arg == "--cards") ctx.cardsPath = argv[++i];
        else if (arg == "--duel") ctx.duelPath = argv[++i];
        else if (arg == "--preview-marks") previewMarks = argv[++i];
        else if (arg == "--preview-cards") previewCards = argv[++i];
        else if (arg == "--icons") iconDir = argv[++i];
        else if (arg == "--art") iconArt = argv[++i];
        else if (arg == "--jobs") threads = std::max(1, std::atoi(argv[++i]));
        else return Usage();
    }
    if (!iconDir.empty() || !iconArt.empty()) {
        if (iconDir.empty() || iconArt.empty()) return Usage();
        std::string error;
        if (art::DrawIcons(iconArt, iconDir, &error)) return 0;
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    const bool preview = !previewMarks.empty() || !previewCards.empty();
    if (ctx.cardsPath.empty() || ctx.duelPath.empty() || (ctx.outDir.empty() && !preview)) return Usage();

    std::string error;
    const auto regular = pf::FindHangulFont(false, &error);
    const auto bold = pf::FindHangulFont(true, &error);
    pf::FontLibrary fonts;
    if (!regular || !fonts.Open(*regular, bold ? *bold : std::string(), &error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    ctx.fonts = &fonts;

    if (preview) {
        bool ok = true;
        if (!previewMarks.empty()) ok = art::DrawMarkPreview(ctx, previewMarks) && ok;
        if (!previewCards.empty()) ok = art::DrawCardSheet(ctx, previewCards) && ok;
        for (const auto& e : ctx.errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
        return ok ? 0 : 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(ctx.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot create %s: %s\n", ctx.outDir.c_str(), ec.message().c_str());
        return 1;
    }
    // The world's groups hold the largest pictures: they go first, the card faces fill in.
    std::vector<art::ArtJob> jobs = art::WorldPictureJobs();
    for (art::ArtJob& job : art::CardPictureJobs(ctx)) jobs.push_back(std::move(job));
    Paint(ctx, jobs, threads, *regular, bold);

    for (const auto& e : ctx.errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
    return ctx.errors.empty() ? 0 : 1;
}

// artgen: draws the game's pictures.
//   artgen --out DIR --cards FILE --duel FILE          every picture, as DIR/NAME.webp (+ @3x, .slice)
//   artgen --cards FILE --duel FILE --preview-marks PNG  the highlight-frame check sheet
//   artgen --cards FILE --duel FILE --preview-cards PNG  a contact sheet of the card pictures
//   artgen --icons DIR --art ARTDIR                     the app icons, from the drawn title pictures
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/font.h"
#include "tools/art/cards.h"
#include "tools/art/icons.h"
#include "tools/art/world.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: artgen --cards FILE --duel FILE (--out DIR | [--preview-marks PNG] [--preview-cards PNG])\n"
                         "       artgen --icons DIR --art ARTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    art::ArtContext ctx;
    std::string previewMarks, previewCards, iconDir, iconArt;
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
    art::DrawCardPictures(ctx);
    art::DrawWorldPictures(ctx);

    for (const auto& e : ctx.errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
    return ctx.errors.empty() ? 0 : 1;
}

/*
 * Encodes one mono clip to a file in a single pass. Samples go through libvorbis's analysis state
 * into blocks, blocks become packets, and the Ogg stream gathers packets into pages that are
 * written as they fill. Failures all return through one helper that fills in the optional error
 * text.
 */
#include "tools/sound/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace sound {

bool SaveOgg(const pf::Clip& clip, const std::string& path, float quality, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write " + path + ": " + why;
        return false;
    };
    // Checked before the file is opened, because "wb" would empty a file already at that path.
    if (clip.sampleRate <= 0 || clip.samples.empty()) return fail("the sound is empty");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot create the file");

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, clip.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return fail("libvorbis cannot encode " + std::to_string(clip.sampleRate) + " Hz mono");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", clip.name.c_str());
    vorbis_comment_add_tag(&vc, "SAMPLES", std::to_string(clip.samples.size()).c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5EED);  // a fixed serial: the same sound gives the same file
    ogg_page og;
    ogg_packet op;
    bool ok = true;
    // After one short write, ok stays false and later pages are skipped, while the encoder still
    // runs through to the cleanup below.
    auto write = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len) &&
             std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        // Vorbis needs its three headers first, in this order. The flush then forces out a
        // part-filled page, so audio starts on a fresh one.
        ogg_stream_packetin(&os, &codebooks);
        while (ogg_stream_flush(&os, &og) != 0) write(og);
    }
    // Feed the samples in blocks, then the end of the stream.
    const size_t block = 4096;
    for (size_t at = 0;; at += block) {
        const size_t n = at < clip.samples.size() ? std::min(block, clip.samples.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = clip.samples[at + i];
        }
        // A count of 0 tells libvorbis the stream has ended, so the loop needs one extra pass:
        // 10000 samples go in as 4096, 4096, 1808, then 0.
        vorbis_analysis_wrote(&vd, int(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) write(og);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og) != 0) write(og);
    // Torn down in reverse order of setup; vd refers to vi, so vi goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing flushes stdio's buffer, so a full disk may show up only here.
    if (std::fclose(f) != 0) ok = false;
    return ok ? true : fail("the disk refused the file");
}

}  // namespace sound

/*
 * Turns the command line into an Options, refuses values and combinations that cannot work, and
 * writes an Options back as flags for a replay. ParseOptions first takes the words one by one
 * through strict number parsers, then checks the options against each other once all are known, so
 * their order on the command line does not matter. CheckStartFiles is a later step that looks at
 * what kind of thing the named paths are on disk. Nothing here prints: failures come back as
 * one-line messages for the caller to show.
 */
#include "app/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/jump_entry.h"
#include "core/sc_const.h"

namespace app {

// The state ranges and limits in this text are written out by hand, while ParseOptions takes the
// last state from duel::kLastState. A change to a limit there has to be made here as well.
std::string Usage() {
    return "usage: tutorial [options]\n"
           "  (no options)       open the window and play the tutorial\n"
           "  --headless         run without a window or audio device, 1/30 s per frame\n"
           "  --frames N         stop after N frames (N >= 1)\n"
           "  --seed N           seed for the random numbers (default 1)\n"
           "  --speed K          game speed factor at start, 0.1 to 100 (default 1; Z, X change it; x the base speed)\n"
           "  --mute             no sound\n"
           "  --font PATH        a font file with Hangul glyphs (default: NanumGothic via fontconfig)\n"
           "  --trace FILE       write game events as JSON Lines to FILE\n"
           "  --script FILE      run automation commands from FILE ('#' starts a comment)\n"
           "  --automation       read automation commands from standard input, answer on standard output\n"
           "  --record FILE      write every input of the session to FILE as automation commands, which\n"
           "                     --headless --script FILE replays exactly (the window always steps 1/30 s a frame)\n"
           "  --data-dir DIR     keep the duel's record in DIR, so that it can be continued (the window keeps\n"
           "                     it in $XDG_DATA_HOME/card-duel-tutorial without this; a headless run only with it)\n"
           "  --resume           continue the duel left unfinished at once, as the title's 이어서 하기 does\n"
           "  --state N          test mode: start at state N (0-63; 0-49 with deck 0), rebuilding its board\n"
           "  --deck D           test mode: with deck D (0 or 1); needs --state\n"
           "  --help             show this text\n"
           "A headless run needs --frames, --script or --automation.\n";
}

namespace {

// A plain decimal whole number: digits only, no sign, no spaces, no leading zero but "0" itself
// (strtol alone takes " 5", "+5" and "08").
bool PlainWhole(const std::string& s) {
    // The empty case must be refused here, since all_of is true for an empty range. So "0" and
    // "10" pass, "" and "007" do not.
    if (s.empty() || (s[0] == '0' && s.size() > 1)) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseLong(const std::string& s, long& out) {
    if (!PlainWhole(s)) return false;
    // strtol reports a number too large for long only through errno and never clears it, so an old
    // error would otherwise refuse a good number. Twenty nines pass the digit test and are stopped
    // here where long has 64 bits. `out` is written only on success.
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (errno != 0) return false;
    out = v;
    return true;
}

// A plain decimal number: a whole number as above, optionally with a fraction ("2.5"); no
// exponent, no hexadecimal, no spaces.
bool ParseDouble(const std::string& s, double& out) {
    const size_t dot = s.find('.');
    // Without a dot, substr(0, npos) is the whole text, so "2" takes this path too. ".5" fails
    // because its whole part is empty.
    if (!PlainWhole(s.substr(0, dot))) return false;
    if (dot != std::string::npos) {
        // Everything after the first dot must be digits, which refuses both "1." and "1.2.3".
        const std::string fraction = s.substr(dot + 1);
        if (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    errno = 0;
    const double v = std::strtod(s.c_str(), nullptr);
    if (errno != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Whether two paths name one file: the same file where both exist (hard links, "./F" and "F"),
// else the same place once made absolute and canonical.
bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ea, eb;
    const bool hasA = std::filesystem::exists(a, ea), hasB = std::filesystem::exists(b, eb);
    // Once both files exist the file system decides, which also sees through links that a
    // comparison of the path text would miss.
    if (hasA && hasB) return std::filesystem::equivalent(a, b, ea) && !ea;
    if (hasA || hasB) return false;
    // Neither file exists yet, as with two outputs still to be made. weakly_canonical resolves the
    // part of the path that exists and tidies the rest, so "out.txt" and "./out.txt" compare
    // equal.
    const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb && ca == cb;
}

// The speed as the replay command line gives it: plain decimal digits (never an exponent, which
// the option does not take), as few as read back as the very same number.
std::string PlainDecimalText(double v) {
    char buf[64];
    // For 2.5, zero digits give "2", which reads back as 2, and one digit gives "2.5", which
    // matches and ends the loop. From 0.1 up, the smallest speed ParseOptions takes, 17 decimals
    // hold at least the 17 significant digits that identify a double, so a match is found.
    for (int digits = 0; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace

// Values go into `o` as they are read, so after a failure it may be partly filled and should not
// be used. An option given twice keeps its last value.
ParseResult ParseOptions(const std::vector<std::string>& args, Options& o) {
    auto fail = [](std::string msg) { return ParseResult{false, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on to the value, so the main loop does not read it again as an option. It
        // fails only when no word is left.
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--automation") {
            o.automation = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            long n;
            if (!value(v)) return fail("--frames needs a number of frames");
            // ParseLong leaves `n` unset when it fails, so the range test has to stay behind it in
            // the || chain. The other number options rely on the same order.
            if (!ParseLong(v, n) || n < 1) return fail("--frames needs a whole number of at least 1, not \"" + v + "\"");
            o.frames = n;
        } else if (a == "--seed") {
            long n;
            if (!value(v)) return fail("--seed needs a number");
            if (!ParseLong(v, n) || n < 0) return fail("--seed needs a whole number of 0 or more, not \"" + v + "\"");
            o.seed = uint64_t(n);
        } else if (a == "--speed") {
            double k;
            if (!value(v)) return fail("--speed needs a number");
            // Both ends are allowed: "0.1" parses to the same double as the literal it is compared
            // with.
            if (!ParseDouble(v, k) || k < 0.1 || k > 100) return fail("--speed needs a number from 0.1 to 100, not \"" + v + "\"");
            o.speed = k;
        } else if (a == "--font") {
            // An empty path is refused because an empty string in Options means the option was not
            // given; it would otherwise be ignored without a word.
            if (!value(v) || v.empty()) return fail("--font needs the path of a font file");
            o.font = v;
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return fail("--trace needs a file name");
            o.trace = v;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file name");
            o.script = v;
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file name");
            o.record = v;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--resume") {
            o.resume = true;
        } else if (a == "--state") {
            long n;
            if (!value(v)) return fail("--state needs a state number");
            if (!ParseLong(v, n) || n < 0 || n > duel::kLastState)
                return fail(std::string("--state needs a state number ") + duel::kStateRange + ", not \"" + v + "\"");
            o.state = int(n);
        } else if (a == "--deck") {
            long n;
            if (!value(v)) return fail("--deck needs 0 or 1");
            if (!ParseLong(v, n) || n < 0 || n > 1) return fail("--deck needs 0 or 1, not \"" + v + "\"");
            o.deck = int(n);
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    // Help skips the combination checks, so "--help --deck 1" shows the text. An unknown option or
    // bad value anywhere on the line has already failed by now.
    if (o.help) return {};
    // This tests whether the optionals hold a value, not the value itself, so "--state 0" counts
    // as given.
    if (o.deck && !o.state) return fail("--deck needs --state N as well (test mode starts at a state)");
    // Without --deck the state is judged as for deck 0: "--state 55" alone asks about state 55
    // with deck 0. An empty answer from JumpRefusal means the start is allowed.
    if (o.state)
        if (const std::string why = duel::JumpRefusal(*o.state, o.deck.value_or(0)); !why.empty())
            return fail("--state " + std::to_string(*o.state) + " with deck " + std::to_string(o.deck.value_or(0)) + ": " +
                        why + " (start there with --deck 1)");
    if (o.resume && o.state) return fail("--resume continues a played duel; it cannot start in test mode (--state)");
    if (!o.script.empty() && o.automation) return fail("--script and --automation cannot be used together");
    // Two options that write, or one that writes and one that reads, never share a file: the
    // second would overwrite the first.
    if (!o.record.empty() && !o.script.empty() && SameFile(o.record, o.script))
        return fail("--record and --script name the same file; record into another file");
    if (!o.record.empty() && !o.trace.empty() && SameFile(o.record, o.trace))
        return fail("--record and --trace name the same file; give each its own file");
    if (!o.trace.empty() && !o.script.empty() && SameFile(o.trace, o.script))
        return fail("--trace and --script name the same file; trace into another file");
    // A headless run has no window to close, so a frame count or a source of commands has to bring
    // it to an end.
    if (o.headless && !o.frames && o.script.empty() && !o.automation)
        return fail("--headless needs --frames N, --script FILE or --automation");
    return {};
}

// Looks only for paths of the wrong kind. A path that does not exist passes, and a script that
// cannot be opened is reported by RunApp. The error_code overloads keep a failed lookup from
// throwing.
bool CheckStartFiles(const Options& o, std::string* error) {
    std::error_code ec;
    if (!o.script.empty() && std::filesystem::is_directory(o.script, ec)) {
        *error = "--script " + o.script + " is a folder; give the file of automation commands";
        return false;
    }
    // A folder that is not there yet is accepted, so existence is asked before kind.
    if (!o.dataDir.empty() && std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec)) {
        *error = "--data-dir " + o.dataDir + " is not a folder; give the folder to keep the duel's record in";
        return false;
    }
    if (!o.record.empty() && std::filesystem::is_directory(o.record, ec)) {
        *error = "--record " + o.record + " is a folder; give the file to write the session to";
        return false;
    }
    return true;
}

std::string ReplayFlags(const Options& o) {
    std::string s = " --seed " + std::to_string(o.seed);
    if (o.speed != 1.0) {
        s += " --speed " + PlainDecimalText(o.speed);
    }
    if (o.state) s += " --state " + std::to_string(*o.state);
    if (o.deck) s += " --deck " + std::to_string(*o.deck);
    return s;
}

}  // namespace app

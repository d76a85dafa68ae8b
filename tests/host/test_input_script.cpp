// The recording format and the command line, in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/InputScript.h"
#include "host/Options.h"

using namespace host;
using Kind = InputEvent::Kind;

// Frames run at 60 a second, so frame 150 is 2.5 s. A step of 7 shares no factor with 60, so the
// loop reaches all 60 positions within a second while skipping most frames. The printed time is
// rounded: frame 1 becomes 0.016667, and 0.016667 * 60 = 1.00002. A plain round-up would answer 2,
// so frameForTime has to absorb that small excess.
TEST(RunClock, EveryFrameTimeWeWriteReadsBackToItsFrame) {
    for (long long f = 0; f < 200000; f += 7) {
        ASSERT_EQ(frameForTime(std::stod(formatFrameTime(f))), f) << formatFrameTime(f);
    }
    EXPECT_EQ(formatFrameTime(150), "2.5");
    EXPECT_EQ(formatFrameTime(0), "0");
    EXPECT_EQ(formatFrameTime(1), "0.016667");
}

// These times bound the tolerance that the round trip above needs. 2.51 * 60 = 150.6 must go up to
// 151 and 0.001 * 60 = 0.06 must go up to 1, so an excess as large as 0.06 of a frame may not be
// rounded away, while the 0.00002 left by printing frame 1 must be.
TEST(RunClock, HandWrittenTimesMeanTheFirstFrameAtOrAfterThem) {
    EXPECT_EQ(frameForTime(0), 0);
    EXPECT_EQ(frameForTime(2.5), 150);
    EXPECT_EQ(frameForTime(2.51), 151);  // 150 starts at 2.5, too early
    EXPECT_EQ(frameForTime(0.001), 1);
    EXPECT_EQ(frameForTime(1), 60);
}

// The text mixes seconds and frame numbers, LF and CRLF endings, comments and a blank line. Its
// lines are already in time order (2.6 s is frame 156, just before the explicit 162), so the
// indices below follow the order of the text.
TEST(InputScriptFormat, ParsesEveryKindOfLine) {
    const std::string text =
        "# a comment\n"
        "seed 42\n"
        "size 1280x720\n"
        "\n"
        "at 2.5 down 1 530 499\r\n"
        "at 2.6 move 1 540.25 490\n"
        "frame 162 up 1 540 490\n"
        "at 3 cancel 2 1 2\n"
        "   # an indented comment\n"
        "at 9 back\n"
        "at 12 background\n"
        "at 13 foreground\n"
        "at 14 host ScaleMyView 89\n"
        "at 14 host ScaleMyView   -1 and more\n"
        "at 15 host isAdColonyAdAvailable\n"
        "at 16 host AdColonyVideoShown\n"
        "at 20 end\n";
    InputScript s;
    std::string err;
    ASSERT_TRUE(parseInputScript(text, "t.txt", s, err)) << err;
    EXPECT_TRUE(s.hasSeed);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_TRUE(s.hasSize);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    // Of the 17 lines, two comments, one blank, the seed and the size produce no event, which
    // leaves 12. This is an ASSERT because the checks below index the vector and would read past
    // its end if it were shorter.
    ASSERT_EQ(s.events.size(), 12u);
    EXPECT_EQ(s.events[0].kind, Kind::Down);
    EXPECT_EQ(s.events[0].frame, 150);
    EXPECT_EQ(s.events[0].id, 1);
    EXPECT_EQ(s.events[0].x, 530);
    EXPECT_EQ(s.events[0].y, 499);
    // 540.25 is exact in binary, so comparing the float for equality is sound.
    EXPECT_EQ(s.events[1].x, 540.25f);
    EXPECT_EQ(s.events[2].kind, Kind::Up);
    EXPECT_EQ(s.events[2].frame, 162);
    EXPECT_EQ(s.events[3].kind, Kind::Cancel);
    EXPECT_EQ(s.events[4].kind, Kind::Back);
    EXPECT_EQ(s.events[4].frame, 540);
    EXPECT_EQ(s.events[5].kind, Kind::Background);
    EXPECT_EQ(s.events[6].kind, Kind::Foreground);
    EXPECT_EQ(s.events[7].method, "ScaleMyView");
    EXPECT_EQ(s.events[7].arg, "89");
    // One blank after the method name is the separator and the rest belongs to the argument: three
    // spaces in the text leave two here.
    EXPECT_EQ(s.events[8].arg, "  -1 and more");  // the text as the host sent it
    EXPECT_EQ(s.events[9].method, "isAdColonyAdAvailable");
    EXPECT_EQ(s.events[10].method, "AdColonyVideoShown");
    EXPECT_EQ(s.events[11].kind, Kind::End);
    EXPECT_EQ(s.events[11].frame, 1200);
}

// The input frames are 120, 60, 120, 60. Sorting has to be stable: down comes before move at frame
// 60, and back before up at frame 120, as written. An unstable sort could put a move ahead of the
// down that starts its touch.
TEST(InputScriptFormat, OutOfOrderLinesAreSortedKeepingTheirOrderWithinAFrame) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(parseInputScript("at 2 back\nat 1 down 0 1 1\nframe 120 up 0 1 1\nat 1 move 0 2 2\n", "t", s, err))
        << err;
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[0].kind, Kind::Down);
    EXPECT_EQ(s.events[1].kind, Kind::Move);
    EXPECT_EQ(s.events[2].kind, Kind::Back);  // same frame as the up, listed first
    EXPECT_EQ(s.events[3].kind, Kind::Up);
}

TEST(InputScriptFormat, BadLinesNameTheFileTheLineAndTheProblem) {
    // One faulty line and a fragment its message must contain. The fragment is matched as a
    // substring, so the rest of the wording may change freely.
    struct Case {
        const char* line;
        const char* says;
    };
    // The limits fit together: 1000000000 seconds * 60 = 60000000000 frames, so 1000000000.5 and
    // 60000000001 are both just over. In "size 0x100" the x is the separator and the width is
    // zero. A carriage return is an error in the middle of a line, although one directly before
    // the newline is accepted, as the CRLF line in the first format test shows.
    const Case cases[] = {
        {"jump 3", "starts with"},
        {"at x back", "'at' wants a time"},
        {"at -1 back", "'at' wants a time"},
        {"at 2", "'at' wants a time"},
        {"frame 1.5 back", "'frame' wants a frame number"},
        {"at 1 fly", "unknown event 'fly'"},
        {"at 1 down 1 2", "wants a touch id, x and y"},
        {"at 1 down a 2 3", "touch id"},
        {"at 1 down -1 2 3", "touch id"},
        {"at 1 move 1 2 nan", "touch position"},
        {"at 1 up 1 2 3 4", "wants a touch id, x and y"},
        {"at 1 back now", "takes nothing after it"},
        {"at 1 host", "wants a method"},
        {"at 1 host Launch", "unknown host method 'Launch'"},
        {"at 1 host AdColonyVideoShown 3", "takes no argument"},
        {"seed -4", "'seed' wants one whole number"},
        {"seed 1 2", "'seed' wants one whole number"},
        {"size 100", "'size' wants WxH"},
        {"size 0x100", "'size' wants WxH"},
        // Blanks are spaces and tabs; any other control character is no
        // separator and no part of a word either.
        {"at 1\vback", "control character 0x0b"},
        {"at 1 down\f1 2 3", "control character 0x0c"},
        {"at 1\rback", "control character 0x0d"},
        {"at 1 host ScaleMyView 8\v9", "control character 0x0b"},
        {"\v", "control character 0x0b"},
        {"\f\f", "control character 0x0c"},
        {"  \v seed 1", "control character 0x0b"},
        // Beyond any run: the frame arithmetic would overflow.
        {"at 1e300 back", "'at' wants a time in seconds 0..1000000000"},
        {"at 1000000000.5 back", "'at' wants a time"},
        {"frame 9223372036854775807 back", "'frame' wants a frame number 0..60000000000"},
        {"frame 60000000001 back", "'frame' wants a frame number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript s;
        std::string err;
        EXPECT_FALSE(parseInputScript(std::string("# first\n") + c.line + "\n", "rec.txt", s, err));
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with file and line.
        EXPECT_EQ(err.rfind("rec.txt:2: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
    }
}

// Some editors start a UTF-8 file with a byte-order mark: read past it.
TEST(InputScriptFormat, AByteOrderMarkAtTheStartIsSkipped) {
    InputScript s;
    std::string err;
    // The literal is split after the mark because a hex escape takes in as many hex digits as
    // follow it. In the last call below, the "a" of "at" would otherwise be read as part of \xBF.
    ASSERT_TRUE(parseInputScript("\xEF\xBB\xBF" "seed 42\nat 1 back\n", "bom.txt", s, err)) << err;
    EXPECT_TRUE(s.hasSeed);
    EXPECT_EQ(s.seed, 42u);
    ASSERT_EQ(s.events.size(), 1u);
    ASSERT_TRUE(parseInputScript("\xEF\xBB\xBF" "# a comment first\r\nat 1 back\r\n", "bom.txt", s, err)) << err;
    // Only at the very start.
    EXPECT_FALSE(parseInputScript("seed 1\n\xEF\xBB\xBF" "at 1 back\n", "bom.txt", s, err));
    EXPECT_EQ(err.rfind("bom.txt:2: ", 0), 0u) << err;
}

TEST(InputScriptFormat, TimesUpToTheLongestRunAreTaken) {
    InputScript s;
    std::string err;
    // Both ways of writing the upper limit are accepted and land on the same frame, kMaxFrame. The
    // last line uses single and doubled tabs as separators. It is written last but sorts first,
    // since 1 s is frame 60.
    ASSERT_TRUE(parseInputScript("at 1000000000 back\nframe 60000000000 end\nat\t1\t\tdown 0\t2 3\n", "t", s, err))
        << err;
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].kind, Kind::Down);
    EXPECT_EQ(s.events[1].frame, kMaxFrame);
    EXPECT_EQ(s.events[2].frame, kMaxFrame);
}

// parseEventBody takes the part of a line after its time and returns the error text, empty on
// success. It has no line ending to strip, so "back\r" is refused here although a script line
// ending in "\r\n" is fine.
TEST(InputScriptFormat, EventTextsFromStandardInputUseTheSameWords) {
    struct Case {
        const char* body;
        const char* error;  // "" when it is an event
        const char* arg;
    };
    const Case cases[] = {
        {"down\t1 2 3", "", ""},
        {"host\tScaleMyView\t89 ", "", "89 "},
        {"host ScaleMyView", "", ""},
        {"down\v1 2 3", "control character 0x0b", ""},
        {"\f", "control character 0x0c", ""},
        {"back\r", "control character 0x0d", ""},
        {" \t ", "no event", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        InputEvent ev;
        const std::string err = parseEventBody(c.body, ev);
        // Searching for an empty string succeeds in any text, so this check proves nothing for the
        // rows that expect an event. The next check covers them by requiring both strings to be
        // empty or both non-empty.
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(err.empty(), std::string(c.error).empty()) << err;
        // The argument is compared for host events alone; the "" in the other rows is just filler.
        // "89 " keeps its trailing space.
        if (err.empty() && ev.kind == Kind::Host) EXPECT_EQ(ev.arg, c.arg);
    }
}

// formatEvent and parseInputScript must be exact inverses. Events are added in rising frame order,
// with the two at frame 602 in sequence, so the parser's sort leaves them in place and they can be
// compared index by index.
TEST(InputScriptFormat, WrittenEventsReadBackUnchanged) {
    std::vector<InputEvent> events;
    auto add = [&](long long frame, Kind k, int id = 0, float x = 0, float y = 0, std::string m = "",
                   std::string a = "") {
        InputEvent e;
        e.frame = frame;
        e.kind = k;
        e.id = id;
        e.x = x;
        e.y = y;
        e.method = std::move(m);
        e.arg = std::move(a);
        events.push_back(e);
    };
    add(0, Kind::Down, 0, 530, 499);
    // 1.0f / 3 comes back unchanged only if enough digits are written, up to nine significant ones
    // for a float. The 1e-7f in the next event would become 0 if coordinates were printed with six
    // fixed decimals.
    add(1, Kind::Move, 3, 1.0f / 3, 767.75f);        // a resized window gives fractions
    add(61, Kind::Up, 3, -12.5f, 1e-7f);
    add(62, Kind::Cancel, 1000, 16383, 0);
    add(599, Kind::Back);
    add(600, Kind::Background);
    add(601, Kind::Foreground);
    add(602, Kind::Host, 0, 0, 0, "ScaleMyView", "89");
    add(602, Kind::Host, 0, 0, 0, "ScaleMyView", "");
    // The leading space must survive next to the separator, so the written line carries two spaces
    // after the method name.
    add(603, Kind::Host, 0, 0, 0, "ScaleMyView", " 12 x ");
    add(604, Kind::Host, 0, 0, 0, "isAdColonyAdAvailable");
    // A later frame with a rounded time: 123457 / 60 prints as 2057.616667 and still has to read
    // back as 123457.
    add(123457, Kind::Host, 0, 0, 0, "AdColonyVideoShown");
    std::string text;
    // The caller adds the newline, because formatEvent returns a line without one.
    for (const InputEvent& e : events) text += formatEvent(e) + "\n";
    EXPECT_NE(text.find("at 0 down 0 530 499\n"), std::string::npos) << text;
    InputScript s;
    std::string err;
    ASSERT_TRUE(parseInputScript(text, "rec", s, err)) << err;
    ASSERT_EQ(s.events.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) EXPECT_TRUE(s.events[i] == events[i]) << formatEvent(events[i]);
}

TEST(InputScriptFormat, MissingFileIsOneClearLine) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(loadInputScript("/no/such/replay.txt", s, err));
    // The whole message is compared. It has no line number in front, unlike the parse errors,
    // since no line was read.
    EXPECT_EQ(err, "cannot read replay file '/no/such/replay.txt'");
}

namespace {
// Takes the arguments by value, so putting the program name in front leaves the caller's table
// rows alone. Unlike main's argv, the array has no null pointer after the last entry, so
// parseOptions must stop at the count it is given, for instance when "--size" comes last without
// its value.
std::string parse(std::vector<const char*> args, Options& o) {
    args.insert(args.begin(), "brightbeaker");
    return parseOptions(static_cast<int>(args.size()), args.data(), o);
}
}  // namespace

// Values may follow as the next argument or after an equals sign, as "--seconds=12.5" does. An
// empty return string means success.
TEST(CommandLine, ReadsEveryOption) {
    Options o;
    ASSERT_EQ(parse({"--size", "960x540", "--headless", "--seconds=12.5", "--screenshot", "3:a.png",
                     "--screenshot", "10:dir/b:c.png", "--seed", "18446744073709551615", "--record", "r.txt",
                     "--replay", "p.txt", "--trace", "t.jsonl", "--assets", "/a", "--settings", "s.plist",
                     "--analytics-endpoint", "http://127.0.0.1:9/collect", "--demo", "--fullscreen", "--host-keys"},
                    o),
              "");
    EXPECT_EQ(o.width, 960);
    EXPECT_EQ(o.height, 540);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seconds, 12.5);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].time, 10);
    // The first colon separates time from path, so "10:dir/b:c.png" keeps its second colon in the
    // path.
    EXPECT_EQ(o.screenshots[1].path, "dir/b:c.png");
    EXPECT_TRUE(o.seedGiven);
    // The largest unsigned 64-bit value, which would not survive being parsed through a signed
    // integer or a double.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.record, "r.txt");
    EXPECT_EQ(o.replay, "p.txt");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.assets, "/a");
    EXPECT_EQ(o.settings, "s.plist");
    EXPECT_TRUE(o.endpointGiven);
    EXPECT_EQ(o.endpoint, "http://127.0.0.1:9/collect");
    EXPECT_TRUE(o.demo);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.hostKeys);

    Options d;
    ASSERT_EQ(parse({}, d), "");
    EXPECT_EQ(d.width, 1024);
    EXPECT_EQ(d.height, 768);
    EXPECT_FALSE(d.headless);
    // Zero is a valid length, so a negative value stands for no limit given; the table in the next
    // test expects exactly -1.
    EXPECT_LT(d.seconds, 0);
    EXPECT_FALSE(d.seedGiven);
    EXPECT_FALSE(d.endpointGiven);
    EXPECT_FALSE(d.fullscreen);
    EXPECT_FALSE(d.hostKeys) << "a player gets no host-message keys";
}

// The two tiny times are subnormal doubles, for which strtod may report a range error although the
// result is usable. They must be accepted and kept exactly, not refused or flushed to zero.
TEST(CommandLine, TinyNumbersAreZeroAndEndpointsNeedOnlyASchemeAndAHost) {
    struct Case {
        std::vector<const char*> args;
        double seconds;
        const char* endpoint;
    };
    const Case cases[] = {
        {{"--seconds", "1e-320"}, 1e-320, ""},
        {{"--seconds", "0.000001e-310"}, 0.000001e-310, ""},
        {{"--analytics-endpoint", "http://127.0.0.1:9/collect"}, -1, "http://127.0.0.1:9/collect"},
        {{"--analytics-endpoint", "HTTPS://user@stats.example:8443/collect?a=1"}, -1, "HTTPS://user@stats.example:8443/collect?a=1"},
        {{"--analytics-endpoint="}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Options o;
        ASSERT_EQ(parse(c.args, o), "");
        EXPECT_EQ(o.seconds, c.seconds);
        // The endpoint is stored as typed, including the upper-case scheme. An explicitly empty
        // endpoint is accepted too and leaves the same "" as not giving the option, so the text
        // alone cannot tell the two apart; endpointGiven exists beside it.
        EXPECT_EQ(o.endpoint, c.endpoint);
    }
    // Starting at 1 shows that parseFloat really stores the result: 1e-50 is below the smallest
    // float, so it succeeds and writes 0.
    float x = 1;
    EXPECT_TRUE(parseFloat("1e-50", x));
    EXPECT_EQ(x, 0.0f);
}

TEST(CommandLine, BadOptionsSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // An empty file name counts as missing, and "0x600" is a zero width, not hexadecimal. The pair
    // naming the same file is valid option by option, so it needs a check across both. In the last
    // row the argument holds a raw escape byte and a newline, while the expected text spells them
    // out as \x1b and \x0a.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "big"}, "--size wants WxH"},
        {{"--size", "0x600"}, "--size wants WxH"},
        {{"--size", "1024x"}, "--size wants WxH"},
        {{"--size", "99999x600"}, "--size wants WxH"},
        {{"--seconds", "-2"}, "--seconds wants a number"},
        {{"--seconds", "soon"}, "--seconds wants a number"},
        {{"--seconds", "inf"}, "--seconds wants a number"},
        {{"--seconds", "1e300"}, "--seconds wants a number of seconds 0..1000000000"},
        {{"--screenshot", "1e300:a.png"}, "--screenshot wants T:PATH with a time 0..1000000000"},
        {{"--screenshot", "shot.png"}, "--screenshot wants T:PATH"},
        {{"--screenshot", "3:"}, "--screenshot wants T:PATH"},
        {{"--screenshot", "-1:a.png"}, "--screenshot wants T:PATH"},
        {{"--seed", "-5"}, "--seed wants a whole number"},
        {{"--seed", "12abc"}, "--seed wants a whole number"},
        {{"--record"}, "--record needs a file"},
        {{"--replay", ""}, "--replay needs a file"},
        {{"--assets"}, "--assets needs a folder"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fullscreen=no"}, "--fullscreen takes no value"},
        {{"--record", "a", "--replay", "a"}, "name the same file"},
        // Numbers are decimal: strtod's hexadecimal, infinities and NaNs are not times.
        {{"--seconds", "0x10"}, "--seconds wants a number"},
        {{"--seconds", "nan"}, "--seconds wants a number"},
        {{"--skip-to", "0X1p4"}, "--skip-to wants a number"},
        {{"--screenshot", "0x3:a.png"}, "--screenshot wants T:PATH"},
        // Checked with the options, not when the first hit fails.
        {{"--analytics-endpoint", "garbage"}, "--analytics-endpoint wants an http or https URL"},
        {{"--analytics-endpoint", "ftp://127.0.0.1/collect"}, "must start with http:// or https://"},
        {{"--analytics-endpoint", "http:///collect"}, "names no host"},
        {{"--analytics-endpoint", "https://:80/collect"}, "names no host"},
        {{"--analytics-endpoint", "http://127.0.0.1/coll ect"}, "no blanks or control characters"},
        {{"--analytics-endpoint", "http://127.0.0.1/\x1b[2J\ncollect"}, "(got 'http://127.0.0.1/\\x1b[2J\\x0acollect')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Options o;
        const std::string err = parse(c.args, o);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The message quotes what the user typed, so this holds for the last row only because
        // control characters are escaped before they are quoted.
        EXPECT_EQ(err.find('\n'), std::string::npos);
    }
}

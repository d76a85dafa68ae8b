// The package's copyright file, read as Debian's machine-readable format:
// a parser strict enough to reject what that format rejects, then what it
// says about each file the install puts down.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

using Paragraph = std::map<std::string, std::string>;  // field name -> value, continuation lines joined by '\n'

// Filled by parse(), which keeps going after a problem, so paragraphs can hold entries even when
// error is set. Check error before relying on the fields.
struct Copyright {
    std::vector<Paragraph> paragraphs;
    std::string error;  // empty when the file is well formed
};

// Works in two passes: the lines are first split into paragraphs, then the rules that span fields
// and paragraphs are checked on the result. Nothing is thrown for bad input; the outcome is in
// error.
Copyright parse(const std::string& text) {
    Copyright c;
    Paragraph p;
    std::string last;
    std::istringstream in(text);
    int n = 0;
    // Only the first problem is kept, as later ones may just follow from it. The checks after the
    // line loop report the number of the last line read, since n no longer moves.
    auto fail = [&](const std::string& why) {
        if (c.error.empty()) c.error = "line " + std::to_string(n) + ": " + why;
    };
    // Runs of blank lines add no empty paragraphs. Clearing last stops a continuation line from
    // attaching to a field above the blank line.
    auto end = [&] {
        if (!p.empty()) c.paragraphs.push_back(p);
        p.clear();
        last.clear();
    };
    for (std::string line; std::getline(in, line);) {
        ++n;
        // Must come before the continuation test: a line of spaces alone also starts with a space,
        // but it ends the paragraph.
        if (line.find_first_not_of(" \t") == std::string::npos) {
            end();
            continue;
        }
        if (line[0] == ' ' || line[0] == '\t') {
            if (last.empty()) fail("a continuation line with no field above it");
            else p[last] += "\n" + line.substr(1);
            continue;
        }
        const size_t colon = line.find(':');
        // The name must be non-empty with no space before the colon, so "Files: *" passes, while
        // "See this: x" is refused although it has a colon.
        if (colon == std::string::npos || colon == 0 || line.find(' ') < colon) {
            fail("not a field: '" + line + "'");
            continue;
        }
        last = line.substr(0, colon);
        if (p.count(last)) fail("field " + last + " twice in a paragraph");
        const size_t value = line.find_first_not_of(" \t", colon + 1);
        p[last] = value == std::string::npos ? "" : line.substr(value);
    }
    // The last paragraph need not be followed by a blank line.
    end();
    if (c.paragraphs.empty() || c.paragraphs[0]["Format"] !=
                                    "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        fail("the first paragraph names no Format 1.0");
    std::set<std::string> named, given;
    // Starts at 1 because paragraph 0 is the header, which needs no License.
    for (size_t i = 1; i < c.paragraphs.size(); ++i) {
        Paragraph& q = c.paragraphs[i];
        if (!q.count("License")) {
            fail("paragraph " + std::to_string(i) + " has no License");
            continue;
        }
        const std::string& lic = q["License"];
        // The first line of the value is the short name, anything after it the text:
        // "Expat\nText." gives the name "Expat" and hasText true.
        const std::string name = lic.substr(0, lic.find('\n'));
        const bool hasText = lic.find('\n') != std::string::npos;
        if (q.count("Files")) {
            if (!q.count("Copyright") || q["Copyright"].empty()) fail("Files paragraph without Copyright");
            named.insert(name);
            if (hasText) given.insert(name);
        } else {
            if (!hasText) fail("stand-alone License " + name + " without its text");
            if (!given.insert(name).second) fail("License " + name + " given twice");
        }
    }
    // Waits until all paragraphs are read, since a licence's text may stand below the Files
    // paragraphs that name it.
    for (const std::string& name : named)
        if (!given.count(name)) fail("License " + name + " is named but its text is nowhere");
    return c;
}

// The format's patterns: '*' is any run of characters, '/' included; '?' one.
bool matches(const char* pattern, const char* path) {
    // The pattern has to cover the whole path, not just a prefix.
    if (*pattern == '\0') return *path == '\0';
    // The star either stands for nothing more or takes one more character and is tried again. For
    // "*.ttf" on "a.ttf" it takes "a", then the rest matches literally.
    if (*pattern == '*') return matches(pattern + 1, path) || (*path && matches(pattern, path + 1));
    // Testing *path first keeps '?' from matching the end of the string and reading past it.
    return *path && (*pattern == '?' || *pattern == *path) && matches(pattern + 1, path + 1);
}

// The licence of an installed file: the last Files paragraph that matches.
std::string licenceOf(const Copyright& c, const std::string& path) {
    // Stays empty when no pattern matches.
    std::string found;
    // No early exit: a later, narrower paragraph must override an earlier "*".
    for (const Paragraph& p : c.paragraphs) {
        auto files = p.find("Files");
        if (files == p.end()) continue;
        // Splitting on whitespace also handles patterns spread over continuation lines. The
        // License lookup below throws if the field is absent, so c must have parsed without error.
        std::istringstream patterns(files->second);
        for (std::string pat; patterns >> pat;)
            if (matches(pat.c_str(), path.c_str())) found = p.at("License").substr(0, p.at("License").find('\n'));
    }
    return found;
}

// Makes texts comparable whatever their line wrapping. A lone "." is dropped because the format
// writes a blank line inside a value that way: "a\n.\nb  c" becomes "a b c".
std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string w; in >> w;)
        if (w != ".") out += (out.empty() ? "" : " ") + w;
    return out;
}

}  // namespace

TEST(CopyrightFile, TheParserRejectsWhatTheFormatRejects) {
    const std::string head = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n";
    const std::string good = head + "Files: *\nCopyright: 2026 us\nLicense: Expat\n\nLicense: Expat\n Text.\n";
    // The well-formed text must pass first, or the rejections below would prove nothing.
    ASSERT_EQ(parse(good).error, "");
    const struct {
        std::string text, why;
    } bad[] = {
        {"Files: *\nCopyright: 2026 us\nLicense: Expat\n Text.\n", "names no Format"},
        {head + "Files: *\nCopyright: 2026 us\nLicense: Expat\n", "named but its text is nowhere"},
        {head + "Files: *\nLicense: Expat\n Text.\n", "without Copyright"},
        {head + "Files: *\nCopyright: 2026 us\n", "has no License"},
        {head + "All rights reserved.\n", "not a field"},
        {head + " stray\n", "continuation line with no field"},
        {good + "\nLicense: Expat\n Again.\n", "given twice"},
    };
    for (const auto& b : bad) {
        const std::string error = parse(b.text).error;
        EXPECT_NE(error.find(b.why), std::string::npos) << "for\n" << b.text << "got '" << error << "'";
    }
}

TEST(CopyrightFile, EachInstalledFileHasItsLicence) {
    const std::string text = bbtest::readWholeFile(BB_BINARY_DIR "/packaging/copyright");
    ASSERT_FALSE(text.empty()) << "the build made no packaging/copyright";
    const Copyright c = parse(text);
    // Stops here on a parse error, as licenceOf() relies on each Files paragraph having a License.
    ASSERT_EQ(c.error, "") << text;

    const std::string assets = "usr/share/bright-beaker-playroom/assets/";
    const struct {
        std::string path, licence;
    } files[] = {
        {"usr/bin/brightbeaker", "Expat"},
        {"usr/share/applications/com.lumidex.brightbeakerplayroom.desktop", "Expat"},
        {assets + "MainScreen_bg_Ipad.png", "CC-BY-4.0"},
        {assets + "particle.mp3", "CC-BY-4.0"},
        {"usr/share/icons/hicolor/48x48/apps/com.lumidex.brightbeakerplayroom.png", "CC-BY-4.0"},
        {assets + "fonts/LiberationSans-Regular.ttf", "GPL-2 with Font exception"},
        {assets + "fonts/Caladea-Regular.ttf", "OFL-1.1"},
    };
    for (const auto& f : files) EXPECT_EQ(licenceOf(c, f.path), f.licence) << f.path;
    // A font added to the asset folder needs a paragraph of its own; every
    // built picture and sound is ours.
    for (const auto& e : fs::recursive_directory_iterator(BB_TEST_ASSET_DIR)) {
        // Rebuilds the installed path, with no leading slash, in the same form as the table above.
        const std::string rel = assets + fs::relative(e.path(), BB_TEST_ASSET_DIR).string();
        const std::string ext = e.path().extension().string();
        if (ext == ".ttf" || ext == ".otf") {
            EXPECT_NE(licenceOf(c, rel), "Expat") << rel << " has no paragraph of its own";
        } else if (ext == ".png" || ext == ".mp3") {
            EXPECT_EQ(licenceOf(c, rel), "CC-BY-4.0") << rel;
        }
    }
    // The licence at the root and the package's say the same.
    const std::string root = bbtest::readWholeFile(BB_SOURCE_DIR "/LICENSE");
    // If the opening phrase is absent, from is npos and the second search fails too, so checking
    // to covers both. The 9 added below is the length of "SOFTWARE." without its newline.
    const size_t from = root.find("Permission is hereby granted"), to = root.find("SOFTWARE.\n", from);
    ASSERT_NE(to, std::string::npos) << "no MIT licence text in LICENSE";
    std::string expat;
    for (const Paragraph& p : c.paragraphs)
        if (!p.count("Files") && p.count("License") && p.at("License").rfind("Expat\n", 0) == 0)
            expat = p.at("License").substr(6);
    EXPECT_EQ(words(expat), words(root.substr(from, to + 9 - from)));
}

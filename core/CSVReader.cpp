/*
 * Turns CSV text into rows keyed by column name. Read splits the text into lines, takes the first
 * as the header, then splits, cleans and coerces the fields of the others. ToText goes the other
 * way for a single value. No state is kept between calls.
 */
#include "core/CSVReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace KIV::Localization {

namespace {

// LINE_SPLIT_RE by hand: CR LF, LF CR, LF or CR ends a line. The regex engine
// of the standard library recurses per character and could overflow the stack
// on a long damaged text; this loop cannot.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            current += c;
            continue;
        }
        // Two different break characters in a row count as one line end, two equal ones as two. So
        // "a\r\n\r\nb" gives "a", "" and "b".
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
        lines.push_back(std::move(current));
        current.clear();
    }
    // The rest is pushed even when empty, so the result has at least one line; a final line break
    // adds an empty line, which Read skips.
    lines.push_back(std::move(current));
    return lines;
}

// SPLIT_RE by hand: a comma splits when an even number of double quotes follows it up to the end of
// the line, so commas inside quotes stay in their field.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::size_t> quotesAfter(line.size() + 1, 0);
    // Filled from the right: entry i counts the quotes from i to the end. In a,"b,c" the first
    // comma has two quotes after it and splits, the second has one and stays.
    for (std::size_t i = line.size(); i-- > 0;) quotesAfter[i] = quotesAfter[i + 1] + (line[i] == '"' ? 1 : 0);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ',' || quotesAfter[i + 1] % 2 != 0) continue;
        fields.push_back(line.substr(start, i - start));
        start = i + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::string CleanField(const std::string& field) {
    // Strips whole runs of outer quotes; a field made of nothing but quotes becomes empty. Inner
    // quotes stay, backslashes are dropped everywhere.
    std::size_t b = field.find_first_not_of('"');
    if (b == std::string::npos) return {};
    std::size_t e = field.find_last_not_of('"');
    std::string out;
    for (std::size_t i = b; i <= e; ++i)
        if (field[i] != '\\') out += field[i];
    return out;
}

std::string_view NumberBody(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    // std::from_chars rejects a leading plus, so "+5" is passed on as "5". "+-5" keeps its plus
    // and therefore stays text.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

}  // namespace

CSVReader::Value CSVReader::Coerce(const std::string& field) {
    std::string_view body = NumberBody(field);
    if (body.empty()) return field;
    const char* first = body.data();
    const char* last = body.data() + body.size();
    std::int32_t whole = 0;
    auto [endInt, errInt] = std::from_chars(first, last, whole);
    // The whole body must be consumed: "1.5" stops at the point and falls through to float, as
    // does "3000000000", which overflows 32 bits.
    if (errInt == std::errc() && endInt == last) return whole;
    float number = 0;
    auto [endFloat, errFloat] = std::from_chars(first, last, number, std::chars_format::general);
    // from_chars also reads "inf" and "nan"; the finite check leaves such words as text.
    if (errFloat == std::errc() && endFloat == last && std::isfinite(number)) return number;
    return field;
}

std::string CSVReader::ToText(const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    float f = std::get<float>(value);
    char buf[64];
    float magnitude = std::fabs(f);
    // Zero and magnitudes from 1e-5 up to, but not including, 1e15 are written without an
    // exponent; 1e20 becomes "1E+20".
    bool fixed = magnitude == 0 || (magnitude >= 1e-5f && magnitude < 1e15f);
    auto res = std::to_chars(buf, buf + sizeof buf, f,
                             fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string out(buf, res.ptr);
    std::replace(out.begin(), out.end(), 'e', 'E');
    return out;
}

std::vector<CSVReader::Row> CSVReader::Read(std::string_view text) {
    std::vector<Row> rows;
    std::vector<std::string> lines = SplitLines(text);
    if (lines.size() <= 1) return rows;
    std::vector<std::string> header = SplitFields(lines[0]);
    for (std::size_t li = 1; li < lines.size(); ++li) {
        std::vector<std::string> fields = SplitFields(lines[li]);
        // Tests the raw field, before cleaning: a line starting with a comma is dropped, one
        // starting with "" is kept.
        if (fields.empty() || fields[0].empty()) continue;
        Row row;
        std::size_t n = std::min(header.size(), fields.size());
        // A short line leaves its last columns out of the map, surplus fields are ignored, and a
        // repeated column name keeps the later value.
        for (std::size_t j = 0; j < n; ++j) row[header[j]] = Coerce(CleanField(fields[j]));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace KIV::Localization

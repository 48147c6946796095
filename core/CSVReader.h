#pragma once
// Splits a CSV text into rows of named values: the first line names the
// columns, a comma inside double quotes does not split, and a field that reads
// as a number is kept as one. Meant for small tables.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace KIV::Localization {

class CSVReader {
  public:
    static constexpr const char* LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr const char* SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";

    using Value = std::variant<std::string, std::int32_t, float>;
    using Row = std::map<std::string, Value>;

    static std::vector<Row> Read(std::string_view text);

    // A value back as text: numbers in their shortest form, independent of the process locale.
    static std::string ToText(const Value& value);
    // The field as a 32-bit integer, else a finite number, else the text itself; the number forms
    // do not depend on the process locale.
    static Value Coerce(const std::string& field);
};

}  // namespace KIV::Localization

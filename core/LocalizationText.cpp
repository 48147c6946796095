/*
 * Turns the content of a language file into a list of key and text pairs and looks texts up in it.
 * TryParse picks a parser by format, and the parser fills a fresh table or throws Malformed. That
 * exception stays inside: TryParse turns it into one error line and a false result, so a caller
 * gets either a complete table or none. Find then searches the pairs in file order.
 */
#include "core/LocalizationText.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <stdexcept>

#include "core/CSVReader.h"
#include "core/KIVDebugExtensions.h"

namespace KIV::Localization {

namespace {

// The one exception type TryParse catches, so a parser has to report bad content through it; other
// exceptions pass on to the caller.
struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    // For "  hi " the first kept character is at 2 and the last at 3, which gives length 2 and
    // "hi". Text made of whitespace alone has no such character and gives an empty string.
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::string MemberText(const nlohmann::json& entry, const char* name, std::size_t index) {
    auto it = entry.find(name);
    // An absent or null member reads as empty text, but another type such as a number is an error,
    // reported with its place, for example "/data/3/text".
    if (it == entry.end() || it->is_null()) return {};
    if (!it->is_string())
        throw Malformed("/data/" + std::to_string(index) + "/" + name + ": expected a string");
    return it->get<std::string>();
}

void ParseJson(std::string_view content, LocalizationText& table) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(content.begin(), content.end());
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as Malformed, because TryParse doesn't catch the library's own exceptions.
        throw Malformed(e.what());
    }
    if (!doc.is_object()) throw Malformed("expected an object");
    auto data = doc.find("data");
    // An object without "data" is a valid, empty table, not a failure.
    if (data == doc.end() || data->is_null()) return;
    if (!data->is_array()) throw Malformed("/data: expected an array");
    for (std::size_t i = 0; i < data->size(); ++i) {
        const auto& entry = (*data)[i];
        if (!entry.is_object()) throw Malformed("/data/" + std::to_string(i) + ": expected an object");
        table.data.push_back({MemberText(entry, "key", i), MemberText(entry, "text", i)});
    }
}

void ParseXml(std::string_view content, LocalizationText& table) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(content.data(), content.size());
    if (!parsed)
        throw Malformed(std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset));
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "LocalizationText")
        throw Malformed(std::string("root element is <") + root.name() + ">, expected <LocalizationText>");
    // pugixml gives a null node for a missing <data> and an empty value for a missing attribute,
    // so neither stops the parse.
    for (pugi::xml_node entry : root.child("data").children("String"))
        table.data.push_back({entry.attribute("key").value(), entry.attribute("text").value()});
}

void ParseCsv(std::string_view content, LocalizationText& table, std::string_view language) {
    std::vector<CSVReader::Row> rows = CSVReader::Read(content);
    // Unlike the other layouts, a table without rows is refused here: the check for the language
    // column below needs a first row.
    if (rows.empty()) throw Malformed("no data rows");
    const std::string column(language);
    if (!rows.front().count(column)) throw Malformed("no column \"" + column + "\"");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto keys = rows[i].find("Keys");
        auto text = rows[i].find(column);
        // The check above covered only the first row, so later rows are tested one by one. The
        // number in the message counts from 1 for the first data row.
        if (keys == rows[i].end() || text == rows[i].end())
            throw Malformed("row " + std::to_string(i + 1) + " lacks the column \"Keys\" or \"" + column + "\"");
        table.data.push_back({Trim(CSVReader::ToText(keys->second)), Trim(CSVReader::ToText(text->second))});
    }
}

}  // namespace

bool LocalizationText::TryParse(std::string_view content, TextFormat format,
                                std::shared_ptr<LocalizationText>& table, std::string_view language) {
    // Cleared before anything can fail, so a caller never keeps an old table after a false result.
    table.reset();
    auto parsed = std::make_shared<LocalizationText>();
    try {
        switch (format) {
            case TextFormat::JsonSingleRoot:
            case TextFormat::JsonSeveralRoot:
                ParseJson(content, *parsed);
                break;
            case TextFormat::XmlSingleRoot:
            case TextFormat::XmlSeveralRoot:
                ParseXml(content, *parsed);
                break;
            case TextFormat::Obsolete:
                ParseCsv(content, *parsed, language);
                break;
            // A format without a parser gives false and no table, but no error line either.
            default:
                return false;
        }
    } catch (const Malformed& e) {
        Error(KIVDebug::Localization, std::string("LocalizationText: the text table does not read: ") + e.what());
        return false;
    }
    table = std::move(parsed);
    return true;
}

const std::string* LocalizationText::Find(std::string_view key) const {
    // A linear search, so with duplicate keys the first entry wins. The pointer refers into data
    // and holds only while the table lives and its entries stay unchanged.
    for (const auto& entry : data)
        if (entry.key == key) return &entry.text;
    return nullptr;
}

}  // namespace KIV::Localization

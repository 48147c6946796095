/*
 * Converts between language values, their names and locale strings. One function indexes a name
 * table by the enum's number; the other cuts a locale into language and country and looks the
 * language up in a table of codes. They share no state, and both answer unusable input with a
 * fallback instead of an error.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <string>

namespace engine {

const char* SystemLanguageName(SystemLanguage language) {
    // Indexed by the enum's numeric value, so the order here must match the enum: Afrikaans is 0,
    // English 10, Unknown 42. Inserting a name in the middle shifts all those after it.
    static const char* const kNames[] = {"Afrikaans",
                                         "Arabic",
                                         "Basque",
                                         "Belarusian",
                                         "Bulgarian",
                                         "Catalan",
                                         "Chinese",
                                         "Czech",
                                         "Danish",
                                         "Dutch",
                                         "English",
                                         "Estonian",
                                         "Faroese",
                                         "Finnish",
                                         "French",
                                         "German",
                                         "Greek",
                                         "Hebrew",
                                         "Hungarian",
                                         "Icelandic",
                                         "Indonesian",
                                         "Italian",
                                         "Japanese",
                                         "Korean",
                                         "Latvian",
                                         "Lithuanian",
                                         "Norwegian",
                                         "Polish",
                                         "Portuguese",
                                         "Romanian",
                                         "Russian",
                                         "SerboCroatian",
                                         "Slovak",
                                         "Slovenian",
                                         "Spanish",
                                         "Swedish",
                                         "Thai",
                                         "Turkish",
                                         "Ukrainian",
                                         "Vietnamese",
                                         "ChineseSimplified",
                                         "ChineseTraditional",
                                         "Unknown"};
    int i = static_cast<int>(language);
    // The bounds check covers numbers cast to the enum that match no entry. The 42 is the last
    // index of the table and has to move with it when names are added.
    return i >= 0 && i <= 42 ? kNames[i] : "Unknown";
}

// For "pt_BR.UTF-8" the first loop stops at the underscore with "pt", the second stops at the dot
// with "BR", and the rest is ignored. The result is Portuguese, since the country matters only for
// Chinese.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // "ll_CC.charset@modifier": the language code, then the country.
    std::string lang, country;
    std::size_t i = 0;
    // The cast to unsigned char is needed because isalpha and tolower are undefined for negative
    // values, which a plain char can hold for non-ASCII bytes.
    while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
    // Both separators are accepted, so "zh_TW" and "zh-TW" give the same result.
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
        ++i;
        while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
            country += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i++])));
    }
    // The code is already in lower case here, so "C", "C.UTF-8" and "POSIX" all match. A locale
    // that does not begin with a letter leaves the code empty and is taken as English too.
    if (lang.empty() || lang == "c" || lang == "posix") return SystemLanguage::English;
    // Handled ahead of the table, which has no "zh" entry, because the country picks the script:
    // "zh_HK" is traditional, "zh_SG" simplified, and a bare "zh" or another country gives plain
    // Chinese.
    if (lang == "zh") {
        if (country == "CN" || country == "SG") return SystemLanguage::ChineseSimplified;
        if (country == "TW" || country == "HK" || country == "MO") return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    struct Code {
        const char* code;
        SystemLanguage language;
    };
    // Several codes may lead to one language: "he" and "iw" are both Hebrew, "no", "nb" and "nn"
    // Norwegian, and "sh", "sr", "hr" and "bs" SerboCroatian. New codes must be in lower case, as
    // the parsed one is.
    static const Code kCodes[] = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
        {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
        {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
        {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
        {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
        {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
        {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
        {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    };
    // The whole code has to match, so the three-letter "eng" does not find "en". No code appears
    // twice, so the order of the entries does not affect the result.
    for (const Code& c : kCodes)
        if (lang == c.code) return c.language;
    // A code that is present but not listed ends here, unlike an empty one, which became English
    // above.
    return SystemLanguage::Unknown;
}

}  // namespace engine

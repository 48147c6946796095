// Language text tables, in every layout the loader knows (the first byte picks it).
#include <memory>

#include "core/LocalizationText.h"
#include "core/SettingsTypes.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kivfuzz::World();
    // The first byte is needed to choose the layout, so an empty input ends before data[0] is
    // read.
    if (size == 0) return 0;
    static const KIV::TextFormat formats[] = {KIV::TextFormat::JsonSingleRoot, KIV::TextFormat::XmlSingleRoot,
                                              KIV::TextFormat::Obsolete, KIV::TextFormat::JsonSeveralRoot,
                                              KIV::TextFormat::XmlSeveralRoot};
    // A first byte of 7 gives 7 % 5 = 2, the Obsolete layout; the text handed to the parser starts
    // at the second byte.
    const KIV::TextFormat format = formats[data[0] % 5];
    std::shared_ptr<KIV::Localization::LocalizationText> table;
    // The lookup runs only when parsing reports success and the table pointer is set.
    if (KIV::Localization::LocalizationText::TryParse(kivfuzz::Text(data + 1, size - 1), format, table, "English") &&
        table)
        table->Find("Views");
    return 0;
}

/*
 * Loads one language's text table, parses it and passes it to the completion callback. Run picks
 * the source: an identifier that isn't a valid https address is read as a resource path, otherwise
 * the cache file is tried first and then a download. LoadFromResources and LoadFromCache call
 * Complete only when they succeed, so after a false return Run still has to report, and the
 * callback gets one result per load. A downloaded table is written to the cache after it has been
 * delivered.
 */
#include "core/LoadableLangText.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/KIVDebugExtensions.h"
#include "core/LocalizationManager.h"
#include "core/LocalizationText.h"
#include "core/Utils.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/time/Time.h"
#include "outside/net/Http.h"

namespace fs = std::filesystem;

namespace KIV::Localization {

namespace {

// none and Obsolete are refused, as is a number outside the enum.
bool Supported(TextFormat format) {
    switch (format) {
        case TextFormat::JsonSingleRoot:
        case TextFormat::XmlSingleRoot:
        case TextFormat::JsonSeveralRoot:
        case TextFormat::XmlSeveralRoot:
            return true;
        default:
            return false;
    }
}

std::string FormatName(TextFormat format) {
    switch (format) {
        case TextFormat::none:
            return "none";
        case TextFormat::JsonSingleRoot:
            return "JsonSingleRoot";
        case TextFormat::XmlSingleRoot:
            return "XmlSingleRoot";
        case TextFormat::Obsolete:
            return "Obsolete";
        case TextFormat::JsonSeveralRoot:
            return "JsonSeveralRoot";
        case TextFormat::XmlSeveralRoot:
            return "XmlSeveralRoot";
    }
    // Reached only by a value outside the enum; its number still shows up in the log.
    return std::to_string(static_cast<int>(format));
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fs::filesystem_error("cannot open", path, std::make_error_code(std::errc::io_error));
    std::ostringstream content;
    // For an empty file this sets the fail state on content, not on in, so the result is an empty
    // string and no exception.
    content << in.rdbuf();
    if (in.bad()) throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::io_error));
    return content.str();
}

// A whole new file or none: a cut-off write never leaves a half table behind.
void WriteWholeFile(const std::string& path, const std::string& text) {
    // The temporary file lies beside the target, so the rename stays within one file system.
    std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename, since some platforms refuse to
        // rename an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw fs::filesystem_error("cannot create", temp, std::make_error_code(std::errc::io_error));
        out << text;
        // Flushing first brings out errors of buffered data, so a short file is never renamed over
        // a good one.
        out.flush();
        if (!out) throw fs::filesystem_error("cannot write", temp, std::make_error_code(std::errc::io_error));
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw fs::filesystem_error("cannot replace", path, std::make_error_code(std::errc::io_error));
    }
}

}  // namespace

LoadableLangText::LoadableLangText(const PathInfo& path, TextFormat format, Completion onDone, Language targetLang)
    : LoadableObject(path.PathResource(targetLang, true)) {
    // With an unsupported format the object still exists but keeps its defaults: format none, no
    // language and no callback, so its load reports to nobody.
    if (!Supported(format)) {
        Error(KIVDebug::Localization, "LoadableLangText are not supported text format " + FormatName(format));
        return;
    }
    this->format = format;
    this->onDone = std::move(onDone);
    this->targetLang = targetLang;
}

float LoadableLangText::progress() const {
    double t = engine::Time::timeAsDouble();
    return static_cast<float>(t - std::floor(t));
}

bool LoadableLangText::Parse(std::string_view text) {
    // The parsed table lands in result, which Complete then hands out.
    return LocalizationText::TryParse(text, format, result, Languages::Name(targetLang));
}

void LoadableLangText::Complete(bool successfully) {
    // A failure passes null whatever result holds.
    if (onDone) onDone(successfully ? result : nullptr, successfully, targetLang);
}

engine::Routine LoadableLangText::GetInstruction() {
    // The shared pointer goes into the static coroutine, whose frame keeps the loader alive until
    // the load ends.
    return Run(std::static_pointer_cast<LoadableLangText>(shared_from_this()));
}

engine::Routine LoadableLangText::Run(std::shared_ptr<LoadableLangText> self) {
    LoadableLangText& me = *self;
    if (!me.IsValidURL()) {
        if (!me.LoadFromResources()) me.Complete(false);
        co_return;
    }
    std::optional<std::string> cachePath;
    // cachePath is filled in even when this returns false, and is needed below for writing. It
    // stays empty if there is no cache folder, and the download is then simply not stored.
    if (me.LoadFromCache(cachePath)) co_return;
    // The file extension is added only for the request; the cache name is built from the bare
    // identifier.
    auto request = outside::net::Http::Get(me.identifier_ + LocalizationManager::FileExtension(me.format));
    while (!request->isDone()) co_await engine::NextFrame();
    bool successfully = false;
    std::string text;
    if (request->response().ok()) {
        text = request->text();
        // A reply that is empty or doesn't parse counts as a failure and never reaches the cache.
        if (!text.empty()) successfully = me.Parse(text);
    }
    me.Complete(successfully);
    // The table is delivered before this pause and the disk write, so a write error is only logged
    // and can't turn the load into a failure. The loader isn't done until the write is over.
    co_await engine::NextFrame();
    if (successfully && cachePath) {
        try {
            WriteWholeFile(*cachePath, text);
        } catch (const std::exception& e) {
            Utils::LogException(e, "LoadableLangText: Write cache error:");
        }
    }
    request.reset();
}

bool LoadableLangText::LoadFromResources() {
    std::shared_ptr<engine::TextAsset> asset;
    try {
        asset = engine::Resources::TryLoad<engine::TextAsset>(identifier_);
    } catch (const std::exception& e) {
        Utils::LogException(e, "LoadableLangText: could not read resources " + identifier_ + "\n");
        return false;
    }
    // A missing asset and an unreadable table both return false without calling Complete, leaving
    // the failure report to Run.
    if (!asset || !Parse(asset->text())) return false;
    Complete(true);
    return true;
}

bool LoadableLangText::LoadFromCache(std::optional<std::string>& cachePath) {
    cachePath = GetCachePath(identifier_);
    std::error_code ec;
    // With the error code argument, exists doesn't throw; a failed check counts as no cache file.
    if (!cachePath || !fs::exists(*cachePath, ec)) return false;
    std::string text;
    try {
        text = ReadWholeFile(*cachePath);
    } catch (const std::exception& e) {
        Utils::LogException(e, "LoadableLangText: Read cache error:");
        // A failed read takes the same way as an empty file: it is deleted and downloaded again.
        text.clear();
    }
    if (!text.empty() && Parse(text)) {
        Complete(true);
        return true;
    }
    // Damaged or empty: drop it so the table is downloaded again.
    if (!fs::remove(*cachePath, ec) && ec)
        Utils::LogException(fs::filesystem_error("cannot delete", *cachePath, ec), "LoadableLangText: Delete cache error:");
    return false;
}

std::optional<std::string> LoadableLangText::GetCachePath(std::string_view identifier) {
    std::string folder = engine::Application::temporaryCachePath() + cacheFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories accepts a folder that already exists; the second test catches something
    // else standing under that name.
    if (ec || !fs::is_directory(folder)) {
        Utils::LogException(fs::filesystem_error("cannot create the cache folder", folder,
                                                 ec ? ec : std::make_error_code(std::errc::not_a_directory)),
                            "LoadableLangText");
        return std::nullopt;
    }
    std::string_view name = identifier;
    if (auto slash = name.rfind('/'); slash != std::string_view::npos) name = name.substr(slash + 1);
    // The application version is part of the name, so a new version doesn't pick up the old table:
    // a last segment "English" with version "1.2" gives "English1.2.t".
    return folder + std::string(name) + engine::Application::version() + ".t";
}

}  // namespace KIV::Localization

/*
 * Answers the Java calls for locale, activity and display metrics with values from the settings,
 * the environment and the engine. The registrars near the end hand factories to the bridge, which
 * creates the class objects when it builds its registry. Objects these classes return pick their
 * answer by method name and argument count. Metrics travel the other way: the caller creates a
 * DisplayMetrics holding zeros and passes it to the display object, which fills it in.
 */
#include "outside/java/AndroidRuntime.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "outside/common/Settings.h"
#include "outside/java/JavaBridge.h"

namespace outside::java {
namespace {

// Keys are lower case, so a lookup must lower its code first. Some languages appear under two
// codes, such as "he" and the older "iw", since Java code may use either.
const std::map<std::string, std::string>& LanguageNames() {
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"},
        {"ar", "Arabic"},
        {"eu", "Basque"},
        {"be", "Belarusian"},
        {"bg", "Bulgarian"},
        {"ca", "Catalan"},
        {"zh", "Chinese"},
        {"cs", "Czech"},
        {"da", "Danish"},
        {"nl", "Dutch"},
        {"en", "English"},
        {"et", "Estonian"},
        {"fo", "Faroese"},
        {"fi", "Finnish"},
        {"fr", "French"},
        {"de", "German"},
        {"el", "Greek"},
        {"he", "Hebrew"},
        {"iw", "Hebrew"},
        {"hu", "Hungarian"},
        {"is", "Icelandic"},
        {"id", "Indonesian"},
        {"in", "Indonesian"},
        {"it", "Italian"},
        {"ja", "Japanese"},
        {"ko", "Korean"},
        {"lv", "Latvian"},
        {"lt", "Lithuanian"},
        {"no", "Norwegian"},
        {"nb", "Norwegian Bokmål"},
        {"nn", "Norwegian Nynorsk"},
        {"pl", "Polish"},
        {"pt", "Portuguese"},
        {"ro", "Romanian"},
        {"ru", "Russian"},
        {"sh", "Serbo-Croatian"},
        {"hr", "Croatian"},
        {"sr", "Serbian"},
        {"sk", "Slovak"},
        {"sl", "Slovenian"},
        {"es", "Spanish"},
        {"sv", "Swedish"},
        {"th", "Thai"},
        {"tr", "Turkish"},
        {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
        {"hi", "Hindi"},
        {"fil", "Filipino"},
        {"tl", "Tagalog"},
        {"kk", "Kazakh"},
        {"hy", "Armenian"},
        {"ka", "Georgian"},
        {"az", "Azerbaijani"},
        {"uz", "Uzbek"},
        {"ms", "Malay"},
        {"bn", "Bengali"},
        {"fa", "Persian"},
        {"ur", "Urdu"},
        {"sw", "Swahili"},
        {"ta", "Tamil"},
        {"te", "Telugu"},
        {"mr", "Marathi"},
        {"ga", "Irish"},
    };
    return names;
}

// An immutable language and country pair. ParseLocale normalises the case before constructing one;
// the constructor itself stores what it is given.
class LocaleObject : public JavaObject {
  public:
    LocaleObject(std::string language, std::string country)
        : JavaObject(AndroidRuntime::kLocaleClass),
          language_(std::move(language)),
          country_(std::move(country)) {}

    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        if (method == "getDisplayLanguage" && args.size() <= 1) {
            if (args.size() == 1) {
                auto other = args[0].asObject();
                // Null and an object of another class are refused alike. The check goes by class
                // name, so the argument's own language is never looked at.
                if (!other || other->className() != AndroidRuntime::kLocaleClass)
                    throw JavaException("java.lang.NullPointerException", "getDisplayLanguage(null)");
            }
            // The stand-in knows only English names, which is what the locale US asks for.
            return AndroidRuntime::DisplayLanguage(language_);
        }
        if (method == "getLanguage" && args.empty()) return language_;
        if (method == "getCountry" && args.empty()) return country_;
        // Without a country there is no trailing underscore: "en" and "US" give "en_US", while
        // "en" alone gives "en".
        if (method == "toString" && args.empty())
            return country_.empty() ? language_ : language_ + "_" + country_;
        NoSuchMethod(method, args);
    }

  private:
    std::string language_;
    std::string country_;
};

// Splits a POSIX or Java style locale name. "ru_RU.UTF-8" loses its suffix at the dot, then splits
// into "ru" and "RU"; "de-at@euro" gives "de" and "AT". With no separator, as in "fr", the country
// stays empty.
std::shared_ptr<LocaleObject> ParseLocale(const std::string& text) {
    std::string t = text;
    auto cut = t.find_first_of(".@");
    if (cut != std::string::npos) t = t.substr(0, cut);
    std::string lang = t, country;
    auto sep = t.find_first_of("_-");
    if (sep != std::string::npos) {
        lang = t.substr(0, sep);
        country = t.substr(sep + 1);
    }
    // The cast to unsigned char matters: passing a negative char to tolower or toupper is
    // undefined.
    for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::make_shared<LocaleObject>(lang, country);
}

class LocaleClass : public JavaClassImpl {
  public:
    LocaleClass() : JavaClassImpl(AndroidRuntime::kLocaleClass) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        // Evaluated on each call, so a changed "locale" setting shows in the next Locale obtained,
        // while objects handed out earlier keep their values.
        if (method == "getDefault" && args.empty()) return ParseLocale(AndroidRuntime::DefaultLocale());
        NoSuchMethod(method, args);
    }
    JavaValue GetStatic(const std::string& field) override {
        if (field == "US") return std::make_shared<LocaleObject>("en", "US");
        if (field == "ENGLISH") return std::make_shared<LocaleObject>("en", "");
        return JavaClassImpl::GetStatic(field);
    }
    std::shared_ptr<JavaObject> New(const JavaArgs& args) override {
        if (args.size() == 1) return ParseLocale(args[0].asString());
        // Joining the two parts lets the one parser fix the case: "RU" and "ru" become "RU_ru" and
        // come out as language "ru", country "RU". An empty country leaves "en_", which parses to
        // "en" with no country.
        if (args.size() == 2) return ParseLocale(args[0].asString() + "_" + args[1].asString());
        return JavaClassImpl::New(args);
    }
};

// Reads the engine's screen values at the time of the call and holds nothing itself, so a caller
// must ask for the metrics again after a window resize.
class DisplayObject : public JavaObject {
  public:
    DisplayObject() : JavaObject("android.view.Display") {}
    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        if (method == "getMetrics" && args.size() == 1) {
            // The result goes into the caller's object, as in Android, and the call itself returns
            // an empty value.
            auto metrics = args[0].asObject();
            if (!metrics || metrics->className() != AndroidRuntime::kDisplayMetricsClass)
                throw JavaException("java.lang.NullPointerException", "getMetrics needs a DisplayMetrics");
            float dpi = engine::Screen::dpi();
            metrics->Set("widthPixels", engine::Screen::width());
            metrics->Set("heightPixels", engine::Screen::height());
            // Adding a half before the cast rounds to the nearest whole number: 239.6 becomes 240
            // rather than 239.
            metrics->Set("densityDpi", static_cast<int>(dpi + 0.5f));
            // Android's density is a scale relative to 160 dpi: a 160 dpi screen gives 1.0 and a
            // 420 dpi one gives 2.625.
            metrics->Set("density", static_cast<double>(dpi / 160.0f));
            metrics->Set("xdpi", static_cast<double>(dpi));
            metrics->Set("ydpi", static_cast<double>(dpi));
            return {};
        }
        // Zero is Android's natural orientation, reported whatever the window's shape.
        if (method == "getRotation" && args.empty()) return 0;
        NoSuchMethod(method, args);
    }
};

// A stateless step in the chain from activity to display; each call makes a new display object.
class WindowManagerObject : public JavaObject {
  public:
    WindowManagerObject() : JavaObject("android.view.WindowManager") {}
    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        if (method == "getDefaultDisplay" && args.empty()) return std::make_shared<DisplayObject>();
        NoSuchMethod(method, args);
    }
};

// Carries the class name that JavaBridge::IsActivity compares with, which is how an argument is
// recognised as the activity.
class ActivityObject : public JavaObject {
  public:
    ActivityObject() : JavaObject(JavaBridge::kActivityClass) {}
    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        if (method == "getWindowManager" && args.empty()) return std::make_shared<WindowManagerObject>();
        if (method == "getPackageName" && args.empty()) return engine::Application::identifier();
        NoSuchMethod(method, args);
    }
};

// Owns one activity for as long as this class object lives, so repeated reads of currentActivity
// give the same object. After a bridge reset the factory makes a new class object and with it a
// new activity.
class PlayerClass : public JavaClassImpl {
  public:
    PlayerClass() : JavaClassImpl(JavaBridge::kPlayerClass), activity_(std::make_shared<ActivityObject>()) {}
    JavaValue GetStatic(const std::string& field) override {
        if (field == "currentActivity") return activity_;
        return JavaClassImpl::GetStatic(field);
    }

  private:
    std::shared_ptr<ActivityObject> activity_;
};

class DisplayMetricsClass : public JavaClassImpl {
  public:
    DisplayMetricsClass() : JavaClassImpl(AndroidRuntime::kDisplayMetricsClass) {}
    std::shared_ptr<JavaObject> New(const JavaArgs& args) override {
        // Only the constructor without arguments exists; the base class throws
        // InstantiationException for the rest.
        if (!args.empty()) return JavaClassImpl::New(args);
        auto m = std::make_shared<JavaObject>(AndroidRuntime::kDisplayMetricsClass);
        // The fields exist from the start, so reading one before getMetrics gives zero. Whole
        // numbers and fractions are set apart to give densityDpi and the density fields the same
        // kinds that getMetrics writes later.
        for (const char* f : {"widthPixels", "heightPixels", "densityDpi"}) m->Set(f, 0);
        for (const char* f : {"density", "xdpi", "ydpi"}) m->Set(f, 0.0);
        return m;
    }
};

// These run during static initialisation and only store a factory. No class object is made until
// the registry is first used.
const JavaClassRegistrar g_locale([] { return std::make_shared<LocaleClass>(); });
const JavaClassRegistrar g_player([] { return std::make_shared<PlayerClass>(); });
const JavaClassRegistrar g_metrics([] { return std::make_shared<DisplayMetricsClass>(); });

}  // namespace

// The first variable that is set and not empty decides, even if its value is then replaced:
// LC_ALL=C gives "en_US" although LANG may say "ru_RU.UTF-8".
std::string AndroidRuntime::DefaultLocale() {
    nlohmann::json sec = Settings::Section("java");
    std::string configured = GetString(sec, "java", "locale", "");
    std::string text = configured;
    if (text.empty()) {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                text = v;
                break;
            }
        }
    }
    // The encoding goes before the comparison, so "C.UTF-8" also counts as "C". Without a suffix
    // the search gives npos and substr keeps the whole text.
    std::string base = text.substr(0, text.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return "en_US";
    return base;
}

std::string AndroidRuntime::DisplayLanguage(const std::string& code) {
    std::string c = code;
    for (auto& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto it = LanguageNames().find(c);
    // The lowered copy serves only the lookup: "RU" finds "Russian", but an unknown "XX" comes
    // back as "XX", in the caller's case.
    return it == LanguageNames().end() ? code : it->second;
}

}  // namespace outside::java

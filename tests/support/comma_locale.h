#pragma once

#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string>

#include <locale.h>

// A locale whose decimal point is a comma, in force for the whole process or
// for the calling thread only while this object lives: what a host in a
// German-speaking country may have set when it calls the plug-in.
class CommaLocale {
public:
    enum class Scope { process, thread };

    explicit CommaLocale(Scope scope) : scope(scope), saved(std::setlocale(LC_ALL, nullptr))
    {
#ifdef _WIN32
        if (scope == Scope::thread) {
            previousMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
            if (previousMode == -1) {
                reason = "this C runtime keeps one locale for the whole process (_configthreadlocale refused)";
                return;
            }
        }
        if (std::setlocale(LC_ALL, kName) == nullptr) reason = std::string(kName) + " is not available";
#else
        const std::string missing = std::string(kName) + " is not installed (scripts/install.d/locale-de.sh generates it)";
        if (scope == Scope::thread) {
            threadLocale = newlocale(LC_ALL_MASK, kName, static_cast<locale_t>(0));
            if (threadLocale == static_cast<locale_t>(0)) {
                reason = missing;
                return;
            }
            previousThreadLocale = uselocale(threadLocale);
        } else {
            try {
                std::locale::global(std::locale(kName));  // sets the C locale too
            } catch (const std::runtime_error&) {
                reason = missing;
            }
        }
#endif
    }

    ~CommaLocale()
    {
#ifdef _WIN32
        std::setlocale(LC_ALL, saved.c_str());
        if (scope == Scope::thread && previousMode != -1) _configthreadlocale(previousMode);
#else
        if (threadLocale != static_cast<locale_t>(0)) {
            uselocale(previousThreadLocale);
            freelocale(threadLocale);
        }
        if (scope == Scope::process) std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, saved.c_str());
#endif
    }

    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Empty when the locale is in force, else why it is not (the test skips).
    const std::string& unavailable() const { return reason; }

    // How the calling thread's C library writes a number now.
    static std::string percentG(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

    // Whether the calling thread's C library writes 0.5 as "0,5" now.
    static bool inForce() { return percentG(0.5) == "0,5"; }

private:
#ifdef _WIN32
    static constexpr const char* kName = "German_Germany.1252";
    int previousMode = -1;
#else
    static constexpr const char* kName = "de_DE.UTF-8";
    locale_t threadLocale = static_cast<locale_t>(0);
    locale_t previousThreadLocale = static_cast<locale_t>(0);
#endif
    Scope scope;
    std::string saved;
    std::string reason;
};

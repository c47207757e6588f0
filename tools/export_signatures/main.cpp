// Prints each exported function of the list with its C result and parameter
// types, as the public header declares them, one line each:
//   Zelvo_process binding void(ZelvoContext*,float*,float*,int,int)
// The C# binding's test program checks its imports against these lines.
// With --mixer, the mixer library's list instead:
//   ZelvoMixer_keyOnAt binding bool(int,uint64_t,int,int)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "mixer_api.h"
#include "plugin_api.h"

namespace {

// The C spelling of each type the header uses. A function with a new type
// fails to compile here until the type is named, and the binding check then
// needs to know its C# counterparts.
template <typename T>
struct CType;
template <> struct CType<void> { static constexpr const char* name = "void"; };
template <> struct CType<bool> { static constexpr const char* name = "bool"; };
template <> struct CType<int> { static constexpr const char* name = "int"; };
template <> struct CType<float> { static constexpr const char* name = "float"; };
template <> struct CType<float*> { static constexpr const char* name = "float*"; };
template <> struct CType<ZelvoContext*> { static constexpr const char* name = "ZelvoContext*"; };
template <> struct CType<mydspSIG0*> { static constexpr const char* name = "mydspSIG0*"; };
template <> struct CType<uint64_t> { static constexpr const char* name = "uint64_t"; };
template <> struct CType<EffectDefinition***> { static constexpr const char* name = "EffectDefinition***"; };

template <typename Function>
struct Signature;

template <typename Result, typename... Parameters>
struct Signature<Result (*)(Parameters...)> {
    static std::string text()
    {
        std::string text = std::string(CType<Result>::name) + "(";
        const char* separator = "";
        for (const char* parameter : std::initializer_list<const char*>{CType<Parameters>::name...}) {
            text += separator;
            text += parameter;
            separator = ",";
        }
        return text + ")";
    }
};

}  // namespace

int main(int argc, char** argv)
{
#define ZELVO_PRINT_SIGNATURE(name, binding) \
    std::printf("%s %s %s\n", #name, #binding, Signature<decltype(&::name)>::text().c_str());
    if (argc > 1 && std::strcmp(argv[1], "--mixer") == 0) {
        ZELVO_MIXER_FUNCTIONS(ZELVO_PRINT_SIGNATURE)
    } else {
        ZELVO_PLUGIN_FUNCTIONS(ZELVO_PRINT_SIGNATURE)
    }
#undef ZELVO_PRINT_SIGNATURE
    return 0;
}

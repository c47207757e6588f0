/*
 * Counts every finding but prints only the first printLimit, then one notice. Flushing keeps
 * printed lines through a crash.
 */
#include "findings.h"

void Findings::report(const std::string& where, const std::string& what)
{
    count++;
    if (count <= printLimit) {
        std::fprintf(out, "finding %ld at %s: %s\n", count, where.c_str(), what.c_str());
        std::fflush(out);
    } else if (count == printLimit + 1) {
        std::fprintf(out, "(further findings are counted, not printed)\n");
        std::fflush(out);
    }
}

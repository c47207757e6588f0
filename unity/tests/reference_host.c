/* Plays a score (see Score.cs) through the C entry points of the plug-in,
 * loaded with dlopen as a host would, and writes the same output file as the
 * binding does. Standard output carries only the library's own lines.
 * Calls scheduled with "at" wait in a list; each process call cuts its block
 * at the frames of those due in it and makes them between the pieces.
 * Usage: reference_host LIBRARY SCORE OUTPUT */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zelvo_plugin.h"

/* Entry points found in the library at run time; bind() must fill them before any call. The types
   have to match the plug-in's functions exactly, as nothing checks them when the addresses are
   stored. */
static struct {
    ZelvoContext* (*contextNew)(int, int);
    void (*contextInit)(ZelvoContext*, int);
    void (*process)(ZelvoContext*, float*, float*, int, int);
    void (*destroy)(ZelvoContext*);
    int (*getSampleRate)(ZelvoContext*);
    int (*getNumInputChannels)(ZelvoContext*);
    int (*getNumOutputChannels)(ZelvoContext*);
    void (*setParameterValue)(ZelvoContext*, int, float);
    float (*getParameterValue)(ZelvoContext*, int);
    float (*getParamMin)(ZelvoContext*, int);
    float (*getParamMax)(ZelvoContext*, int);
    void (*keyOn)(ZelvoContext*, int, int, int);
    void (*keyOff)(ZelvoContext*, int, int, int);
    void (*ctrlChange)(ZelvoContext*, int, int, int);
    void (*allNotesOff)(ZelvoContext*, bool);
} api;

/* Ends the program on a missing symbol, so after bind() no pointer in api is null. */
static void* lookUp(void* library, const char* name)
{
    void* symbol = dlsym(library, name);
    if (!symbol) {
        fprintf(stderr, "reference_host: %s is not exported\n", name);
        exit(1);
    }
    return symbol;
}

/* Each address is stored through a void** because ISO C defines no conversion from an object
   pointer to a function pointer. */
static void bind(void* library)
{
    *(void**)&api.contextNew = lookUp(library, "Zelvo_contextNew");
    *(void**)&api.contextInit = lookUp(library, "Zelvo_contextInit");
    *(void**)&api.process = lookUp(library, "Zelvo_process");
    *(void**)&api.destroy = lookUp(library, "Zelvo_delete");
    *(void**)&api.getSampleRate = lookUp(library, "Zelvo_getSampleRate");
    *(void**)&api.getNumInputChannels = lookUp(library, "Zelvo_getNumInputChannels");
    *(void**)&api.getNumOutputChannels = lookUp(library, "Zelvo_getNumOutputChannels");
    *(void**)&api.setParameterValue = lookUp(library, "Zelvo_setParameterValue");
    *(void**)&api.getParameterValue = lookUp(library, "Zelvo_getParameterValue");
    *(void**)&api.getParamMin = lookUp(library, "Zelvo_getParamMin");
    *(void**)&api.getParamMax = lookUp(library, "Zelvo_getParamMax");
    *(void**)&api.keyOn = lookUp(library, "Zelvo_keyOn");
    *(void**)&api.keyOff = lookUp(library, "Zelvo_keyOff");
    *(void**)&api.ctrlChange = lookUp(library, "Zelvo_ctrlChange");
    *(void**)&api.allNotesOff = lookUp(library, "Zelvo_allNotesOff");
}

/* A call of a set, on, off, ctrl or alloff line: its words after the frame
 * of an "at" line, or the whole line. */
typedef struct {
    /* Counted on the clock that "new" and "init" set back to 0, not from the start of the next
       block. */
    long long frame;
    char text[128];
} Scheduled;

enum { MaxScheduled = 4096 };
static Scheduled scheduled[MaxScheduled];
static int scheduledCount;

/* Kept by frame, and in score order at one frame. */
static int schedule(long long frame, const char* text)
{
    /* A full table or a text that would not fit with its terminator is refused; main then reports
       the line as unknown and stops. */
    if (scheduledCount == MaxScheduled || strlen(text) >= sizeof scheduled[0].text)
        return 0;
    int at = scheduledCount;
    /* Shifts later calls up by one. The strict comparison stops behind equal frames: adding 10 to
       10, 20 moves only the 20, and the new call lands second. */
    while (at > 0 && scheduled[at - 1].frame > frame) {
        scheduled[at] = scheduled[at - 1];
        at--;
    }
    scheduled[at].frame = frame;
    strcpy(scheduled[at].text, text);
    scheduledCount++;
    return 1;
}

/* 1 when `line` was one of the five calls, made on `context`. */
static int makeCall(ZelvoContext* context, const char* line)
{
    char op[16];
    int a = 0, b = 0, c = 0;
    float value = 0;
    /* At most 15 characters are read, which leaves room for the terminator in op. */
    if (sscanf(line, "%15s", op) != 1)
        return 0;
    /* The number of operands read is part of each test, so a known word with too few numbers falls
       through to the final return 0. */
    if (strcmp(op, "set") == 0 && sscanf(line, "%*s %d %f", &a, &value) == 2)
        api.setParameterValue(context, a, value);
    else if (strcmp(op, "on") == 0 && sscanf(line, "%*s %d %d %d", &a, &b, &c) == 3)
        api.keyOn(context, a, b, c);
    else if (strcmp(op, "off") == 0 && sscanf(line, "%*s %d %d %d", &a, &b, &c) == 3)
        api.keyOff(context, a, b, c);
    else if (strcmp(op, "ctrl") == 0 && sscanf(line, "%*s %d %d %d", &a, &b, &c) == 3)
        api.ctrlChange(context, a, b, c);
    else if (strcmp(op, "alloff") == 0 && sscanf(line, "%*s %d", &a) == 1)
        api.allNotesOff(context, a != 0);
    else
        return 0;
    return 1;
}

/* Processes `frames` frames from *clock on, cut at every scheduled frame
 * before its end; a call for a frame already past goes before the first. */
static void processCut(ZelvoContext* context, float* input, float* output, int frames, int channels,
                       long long* clock)
{
    /* done counts the frames already processed, taken the calls already made. With the clock at
       1000, 256 frames and calls at 1000, 1100 and 1256, the first call comes before any audio,
       the second after 100 frames, and the last piece has 156. The call at 1256 waits for the next
       block. */
    int done = 0, taken = 0;
    while (taken < scheduledCount && scheduled[taken].frame < *clock + frames) {
        long long due = scheduled[taken].frame - *clock;
        /* The loop condition keeps due below frames, so the cast to int loses nothing. */
        int at = due < 0 ? 0 : (int)due;
        /* Calls at the same frame follow each other without an empty process call between them. */
        if (at > done) {
            api.process(context, input + done * channels, output + done * channels, at - done, channels);
            done = at;
        }
        makeCall(context, scheduled[taken].text);
        taken++;
    }
    /* Made even when nothing was cut, so a block of 0 frames still reaches the plug-in once. */
    api.process(context, input + done * channels, output + done * channels, frames - done, channels);
    /* The list is sorted, so the calls made are its first entries. The regions may overlap, which
       memmove allows and memcpy does not. */
    memmove(scheduled, scheduled + taken, sizeof scheduled[0] * (size_t)(scheduledCount - taken));
    scheduledCount -= taken;
    *clock += frames;
}

/* The binding's test pattern: exact in single precision. */
static float* pattern(int count, int seed)
{
    /* Asks for at least one element because malloc(0) may return NULL. The caller frees the
       result. */
    float* samples = malloc(sizeof(float) * (size_t)(count > 0 ? count : 1));
    uint32_t state = (uint32_t)seed;
    for (int i = 0; i < count; i++) {
        state = state * 1664525u + 1013904223u;
        /* The upper 24 bits of the state, 0..16777215, become -8388608..8388607, which a float
           holds exactly. Dividing by 2^23 is exact too: 0 gives -1, 8388608 gives 0, and 1 is
           never reached. */
        samples[i] = (float)((int32_t)(state >> 8) - 8388608) / 8388608.0f;
    }
    return samples;
}

/* Writes bare floats in the machine's byte order, without counts or markers, so a reader needs the
   score to tell where each result begins. */
static void writeFloats(FILE* output, const float* values, int count)
{
    fwrite(values, sizeof(float), (size_t)count, output);
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: reference_host LIBRARY SCORE OUTPUT\n");
        return 2;
    }
    /* RTLD_NOW makes unresolved functions fail here rather than in the middle of the score. */
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "reference_host: %s\n", dlerror());
        return 1;
    }
    bind(library);
    FILE* score = fopen(argv[2], "r");
    FILE* output = fopen(argv[3], "wb");
    if (!score || !output) {
        fprintf(stderr, "reference_host: cannot open the score or the output\n");
        return 1;
    }

    ZelvoContext* context = NULL;
    long long clock = 0;
    char line[256];
    while (fgets(line, sizeof line, score)) {
        char op[16];
        /* For an "at" line, taken is set by %n to the offset where the call's words begin: 7 in
           "at 480 on 0 60 100". %n does not add to the result of sscanf, hence the comparison with
           1. */
        int a = 0, b = 0, c = 0, taken = 0;
        long long frame = 0;
        /* Skips blank lines, where sscanf finds no word, and comments. */
        if (sscanf(line, "%15s", op) != 1 || op[0] == '#')
            continue;
        if (strcmp(op, "new") == 0 && sscanf(line, "%*s %d %d", &a, &b) == 2) {
            /* The old context goes before the new one is made, so at most one is alive. On the
               first "new" this passes NULL. */
            api.destroy(context);
            context = api.contextNew(a, b);
            clock = 0;
            /* Drops calls still waiting for the old context. An "init" keeps them, and their
               frames then count from the restarted clock. */
            scheduledCount = 0;
        } else if (strcmp(op, "init") == 0 && sscanf(line, "%*s %d", &a) == 1) {
            api.contextInit(context, a);
            clock = 0;
        } else if (strcmp(op, "query") == 0) {
            float query[3] = {(float)api.getSampleRate(context), (float)api.getNumInputChannels(context),
                              (float)api.getNumOutputChannels(context)};
            writeFloats(output, query, 3);
        } else if (strcmp(op, "process") == 0 && sscanf(line, "%*s %d %d %d", &a, &b, &c) == 3) {
            /* The operands are frames, channels and the pattern's seed. The same buffer serves as
               input and output, which exercises processing in place. */
            float* buffer = pattern(a * b, c);
            processCut(context, buffer, buffer, a, b, &clock);
            writeFloats(output, buffer, a * b);
            free(buffer);
        } else if (strcmp(op, "split") == 0 && sscanf(line, "%*s %d %d %d", &a, &b, &c) == 3) {
            float* input = pattern(a * b, c);
            /* The output starts with a different pattern, so samples the plug-in leaves unwritten
               can be recognised. The input is written out as well, which shows whether processing
               changed it. */
            float* result = pattern(a * b, c + 1000);
            processCut(context, input, result, a, b, &clock);
            writeFloats(output, input, a * b);
            writeFloats(output, result, a * b);
            free(input);
            free(result);
        } else if (strcmp(op, "at") == 0 && sscanf(line, "%*s %lld %n", &frame, &taken) == 1 &&
                   schedule(frame, line + taken)) {
        } else if (strcmp(op, "layout") == 0 && sscanf(line, "%*s %d", &a) == 1) {
            /* The header's own table, in its enumeration's order. */
            float layout[1 + ZELVO_PARAMETER_VOLUME + 1] = {(float)Zelvo_parameterCount(a)};
            /* Slot 0 holds the count, so parameter p goes to slot 1 + p. The loop relies on the
               enumeration running from 0 to ZELVO_PARAMETER_VOLUME without gaps. */
            for (int p = 0; p <= ZELVO_PARAMETER_VOLUME; p++)
                layout[1 + p] = (float)Zelvo_parameterIndex(a, (ZelvoParameter)p);
            writeFloats(output, layout, 1 + ZELVO_PARAMETER_VOLUME + 1);
        } else if (strcmp(op, "get") == 0 && sscanf(line, "%*s %d", &a) == 1) {
            float reading[3] = {api.getParameterValue(context, a), api.getParamMin(context, a),
                                api.getParamMax(context, a)};
            writeFloats(output, reading, 3);
        } else if (makeCall(context, line)) {
        } else {
            /* Also reached by a known word with missing operands and by an "at" line that
               schedule() refused. The line normally brings its own newline. */
            fprintf(stderr, "reference_host: unknown score line: %s", line);
            return 1;
        }
    }
    api.destroy(context);
    fclose(score);
    fclose(output);
    return 0;
}

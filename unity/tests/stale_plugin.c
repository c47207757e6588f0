/* A plug-in of the package's name from another version: it can create and
 * free an instrument but lacks the entry point that initialises one, as a
 * plug-in the Editor loaded before a package upgrade may. */
#include <stdlib.h>

void *Zelvo_contextNew(int blockSize, int voices)
{
    (void)blockSize;
    (void)voices;
    return malloc(1);
}

void Zelvo_delete(void *context)
{
    free(context);
}

/*
 * Counts live pads in heldPads, so overlapping pads switch glibc's setting once: the first raises
 * it, the last restores it and returns free pages.
 */
#include "print/PdfHeapPad.h"

#include "platform/FreeHeapPages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qw {

namespace {

int heldPads = 0;

void setHeapTopPad([[maybe_unused]] int bytes)
{
#if defined(__GLIBC__)
    ::mallopt(M_TOP_PAD, bytes);
#endif
}

} // namespace

PdfHeapPad::PdfHeapPad()
{
    if (heldPads++ == 0)
        setHeapTopPad(paddedBytes);
}

PdfHeapPad::~PdfHeapPad()
{
    if (--heldPads > 0)
        return;
    setHeapTopPad(defaultBytes);
    returnFreeHeapPages();
}

} // namespace qw

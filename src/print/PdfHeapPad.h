#pragma once

namespace qw {

// While a PDF is being written, keeps the memory freed at the top of the heap instead of handing it back
// to the system after every page. Qt's PDF writer reads each finished page in chunks of 10 MB to compress
// it: glibc took those chunks from the system and gave them back once per page, and clearing the pages
// again cost the system a third of the time of printing a 200-page document. Held by each PDF writer
// while its file is open; when the last one ends, glibc's default pad is set again and the kept memory
// is given back. Does nothing where the C library is not glibc. GUI thread only.
class PdfHeapPad
{
public:
    PdfHeapPad();
    ~PdfHeapPad();
    PdfHeapPad(const PdfHeapPad &) = delete;
    PdfHeapPad &operator=(const PdfHeapPad &) = delete;

    // The memory kept above the heap's top while a pad is held: more than two of Qt's page chunks.
    static constexpr int paddedBytes = 64 * 1024 * 1024;
    // glibc's own pad (mallopt(3), M_TOP_PAD), set again when the last pad ends.
    static constexpr int defaultBytes = 128 * 1024;
};

} // namespace qw

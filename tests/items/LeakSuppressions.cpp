// Qt PDF 6.4 keeps about a kilobyte of its loader alive for every file that fails to load as a PDF, closed
// or not (measured apart from this program). The tests load broken PDFs on purpose; the leak sanitizer reads
// this hook in sanitizer builds and ignores that library's allocations, and nothing calls it otherwise.
extern "C" const char *__lsan_default_suppressions();

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\n";
}

// Figures in paragraph text: decoding a large photo at the size it is shown, against a plain
// QImageReader read with setScaledSize as the floor, and a page of twenty such figures decoding at once
// (its peak resident memory is reported as a counter; /usr/bin/time -v gives the process's own).

#include "BenchSupport.h"

#include "media/FigureImageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

constexpr QSize photoSize(4000, 3000);
constexpr QSize shownSize(600, 450);

// A 4000 by 3000 JPEG with photo-like detail, written once per run.
const QString &photoPath()
{
    static std::unique_ptr<QTemporaryDir> folder;
    static QString path;
    if (path.isEmpty()) {
        folder = std::make_unique<QTemporaryDir>();
        path = folder->filePath(QStringLiteral("photo.jpg"));
        // Smooth gradients under fine detail, as in a photograph (JPEG cost depends on the detail).
        QImage photo(photoSize, QImage::Format_RGB32);
        quint32 noise = 12345;
        for (int y = 0; y < photoSize.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photoSize.width(); ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int grain = int(noise >> 28);
                row[x] = qRgb((x / 16 + grain) & 255, (y / 12 + grain) & 255, ((x + y) / 28 + grain) & 255);
            }
        }
        photo.save(path, "JPEG", 90);
    }
    return path;
}

void BM_DecodeFigure(benchmark::State &state)
{
    const QString &path = photoPath();
    for (auto _ : state) {
        const QImage picture = qw::FigureImageLoader::decodeBitmap(path, shownSize);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_DecodeFigure)->Name("BM_DecodeFigure/4000x3000")->Unit(benchmark::kMillisecond);

void BM_DecodeFigureFloor(benchmark::State &state)
{
    const QString &path = photoPath();
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setScaledSize(reader.size().scaled(shownSize, Qt::KeepAspectRatio));
        const QImage picture = reader.read();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_DecodeFigureFloor)->Name("BM_DecodeFigureFloor/4000x3000")->Unit(benchmark::kMillisecond);

// Twenty figures of a page decode at once on the thread pool; the page keeps the twenty pictures.
void BM_PageOfTwentyFigures(benchmark::State &state)
{
    const QString &path = photoPath();
    for (auto _ : state) {
        std::vector<std::unique_ptr<qw::FigureImageLoader>> loaders;
        std::vector<QImage> pictures(20);
        int delivered = 0;
        for (int index = 0; index < 20; ++index) {
            auto loader = std::make_unique<qw::FigureImageLoader>();
            QObject::connect(loader.get(), &qw::FigureImageLoader::loaded, [&pictures, &delivered, index](const QImage &picture) {
                pictures[index] = picture;
                ++delivered;
            });
            loader->load(path, shownSize);
            loaders.push_back(std::move(loader));
        }
        while (delivered < 20)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        benchmark::DoNotOptimize(pictures.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PageOfTwentyFigures)->Unit(benchmark::kMillisecond)->Iterations(qw::bench::benchSize(3, 1));

} // namespace

#include "media/MovieView.h"

#include "items/MovieFile.h"
#include "items/MoviePoster.h"
#include "media/ItemViewDialogs.h"
#include "media/MovieTransport.h"
#include "media/PaintedCanvas.h"
#include "model/Movie.h"
#include "platform/MainQueue.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QThreadPool>
#include <QToolButton>
#include <QTransform>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWheelEvent>

namespace qw {

namespace {

ItemView::Kind movieKind()
{
    ItemView::Kind kind;
    kind.smallWidthThreshold = MovieView::smallWidthThreshold;
    kind.largeHelpText = QStringLiteral("Pinch to zoom");
    kind.legendLabel = QStringLiteral("Movie ");
    kind.legendPlaceholder = QStringLiteral("Movie Legend");
    kind.menuHelpText = QStringLiteral("Movie commands");
    kind.moveHelpText = QStringLiteral("Select and move the movie view");
    kind.openEntry = true;
    return kind;
}

// Qt 6.4 plays through GStreamer on Linux unless told otherwise, which needs plugin packages that are no
// dependency of ours and crashes the program on play when they are missing. The FFmpeg backend decodes
// with the libavcodec that libavformat (a dependency) brings. A backend the user chose stays; the choice
// must be made before the first player of the process exists.
void preferFfmpegMediaBackend()
{
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    Q_UNUSED(chosen);
}

} // namespace

MovieView::MovieView(Movie *movie, ParagraphItemHost *host, ViewEnv env, QWidget *parent)
    : ItemView(movie, host, std::move(env), movieKind(), parent)
{
    canvas_ = new PaintedCanvas([this](QWidget *canvas) { paintVideo(canvas); }, this);
    canvas_->setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_->installEventFilter(this);

    buildTransportBar();
    setContent(canvas_);
    showTransportBar();
    if (this->env().print.printing) {
        // A printed movie shows its poster, read at once: the page is drawn right after it is built.
        const Movie *printed = this->movie();
        showPoster(MoviePoster::read(printed ? MovieFile::movieFilePath(printed) : QString(), posterBounds()));
    }
}

void MovieView::buildTransportBar()
{
    // The transport bar lies over the video's lower edge, as a player's controls do, so the video keeps the
    // whole frame; it hides while the movie plays and the pointer is elsewhere.
    bar_ = new QWidget(canvas_);
    bar_->setAutoFillBackground(true);
    QPalette translucent = bar_->palette();
    translucent.setColor(QPalette::Window, QColor(255, 255, 255, 190));
    bar_->setPalette(translucent);
    auto *row = new QHBoxLayout(bar_);
    row->setContentsMargins(2, 0, 4, 0);
    row->setSpacing(4);
    playButton_ = new QToolButton(bar_);
    playButton_->setAutoRaise(true);
    playButton_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    playButton_->setToolTip(QStringLiteral("Play"));
    connect(playButton_, &QToolButton::clicked, this, &MovieView::togglePlaying);
    slider_ = new QSlider(Qt::Horizontal, bar_);
    slider_->setRange(0, 0);
    connect(slider_, &QSlider::sliderMoved, this, [this](int position) {
        if (player_)
            player_->setPosition(position);
    });
    time_ = new QLabel(MovieTransport::positionText(0, 0), bar_);
    QFont small = time_->font();
    small.setPixelSize(10);
    time_->setFont(small);
    row->addWidget(playButton_);
    row->addWidget(slider_, 1);
    row->addWidget(time_);
}

MovieView::~MovieView()
{
    if (player_)
        player_->stop();
}

Movie *MovieView::movie() const
{
    return static_cast<Movie *>(item());
}

std::optional<double> MovieView::heightToWidthRatio() const
{
    const Movie *shown = movie();
    const double ratio = shown ? shown->movieAspectRatio() : 0.0;
    return ratio > 0 ? ratio : 0.5625;
}

void MovieView::makePlayer()
{
    if (player_)
        return;
    const Movie *shown = movie();
    const QString path = shown ? MovieFile::movieFilePath(shown) : QString();
    if (path.isEmpty())
        return;
    preferFfmpegMediaBackend();
    clockwiseRotation_ = MovieFile::videoClockwiseRotation(path);
    player_ = new QMediaPlayer(this);
    sink_ = new QVideoSink(this);
    player_->setVideoSink(sink_);
    audioDevices_ = new QMediaDevices(this);
    connect(audioDevices_, &QMediaDevices::audioOutputsChanged, this, &MovieView::followAudioOutputs);
    followAudioOutputs();
    connect(sink_, &QVideoSink::videoFrameChanged, this, &MovieView::showFrame);
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        slider_->setRange(0, int(std::min<qint64>(duration, std::numeric_limits<int>::max())));
        showPosition();
    });
    connect(player_, &QMediaPlayer::positionChanged, this, [this] { showPosition(); });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState playback) {
        const bool playing = playback == QMediaPlayer::PlayingState;
        playButton_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
        playButton_->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
        showTransportBar();
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this] { showPosition(); });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &reason) {
        playbackError_ = QStringLiteral("The movie cannot be played. %1").arg(reason);
        qWarning("%s", qUtf8Printable(playbackError_));
        canvas_->setToolTip(playbackError_);
        canvas_->update();
    });
    player_->setSource(QUrl::fromLocalFile(path));
}

void MovieView::followAudioOutputs()
{
    // Qt's FFmpeg backend crashes playing a sound track into an audio output while the machine has no
    // audio device: without one the movie plays silent, and it sounds once a device appears.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        if (audio_) {
            player_->setAudioOutput(nullptr);
            delete audio_;
            audio_ = nullptr;
        }
        return;
    }
    if (!audio_) {
        audio_ = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
        player_->setAudioOutput(audio_);
    } else {
        audio_->setDevice(QMediaDevices::defaultAudioOutput());
    }
}

void MovieView::showFrame(const QVideoFrame &frame)
{
    // A stopped player hands out an empty frame: the last one shown stays, as the poster does before.
    if (!frame.isValid())
        return;
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    frame_ = clockwiseRotation_ == 0 ? image : image.transformed(QTransform().rotate(clockwiseRotation_));
    canvas_->update();
}

void MovieView::showTransportBar()
{
    const bool playing = player_ && player_->playbackState() == QMediaPlayer::PlayingState;
    const bool wanted = !env().print.printing && (!playing || pointerOverVideo_);
    const int height = bar_->sizeHint().height();
    bar_->setGeometry(0, std::max(0, canvas_->height() - height), canvas_->width(), height);
    bar_->setVisible(wanted);
}

void MovieView::showEvent(QShowEvent *event)
{
    ItemView::showEvent(event);
    requestPoster();
}

void MovieView::requestPoster()
{
    const Movie *shown = movie();
    const QString path = shown ? MovieFile::movieFilePath(shown) : QString();
    if (player_ || path == posterPath_)
        return;
    posterPath_ = path;
    const quint64 request = ++posterRequest_;
    if (path.isEmpty())
        return;
    // Read on the thread pool; the result is dropped when the view went away, asked again or a player
    // took over.
    QPointer<MovieView> self(this);
    const QSize bounding = posterBounds();
    QThreadPool::globalInstance()->start([self, request, path, bounding] {
        MoviePoster poster = MoviePoster::read(path, bounding);
        postToMain(nullptr, [self, request, poster = std::move(poster)] {
            if (self && request == self->posterRequest_)
                self->showPoster(poster);
        });
    });
}

QSize MovieView::posterBounds() const
{
    // Twice the stored size, so that the window's zoom keeps the poster sharp for a while, without holding
    // the full frames of a page of large movies.
    const Movie *shown = movie();
    return shown ? (shown->size() * 2 * devicePixelRatioF()).toSize() : QSize();
}

void MovieView::showPoster(const MoviePoster &poster)
{
    if (player_)
        return;
    frame_ = poster.frame;
    slider_->setRange(0, int(std::min<qint64>(poster.durationMilliseconds, std::numeric_limits<int>::max())));
    time_->setText(MovieTransport::positionText(0, poster.durationMilliseconds));
    canvas_->update();
}

void MovieView::togglePlaying()
{
    makePlayer();
    if (!player_)
        return;
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

void MovieView::showPosition()
{
    if (!player_)
        return;
    // The last position the player reports is where the last frame starts; at the end the bar stands at
    // the end.
    const qint64 duration = player_->duration();
    const qint64 position = player_->mediaStatus() == QMediaPlayer::EndOfMedia ? duration : player_->position();
    if (!slider_->isSliderDown())
        slider_->setValue(int(std::min<qint64>(position, std::numeric_limits<int>::max())));
    time_->setText(MovieTransport::positionText(position, duration));
}

void MovieView::paintVideo(QWidget *canvas)
{
    QPainter painter(canvas);
    painter.fillRect(canvas->rect(), Qt::black);
    if (!frame_.isNull()) {
        const QSizeF shown = QSizeF(frame_.size()).scaled(QSizeF(canvas->size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((canvas->width() - shown.width()) / 2, (canvas->height() - shown.height()) / 2),
                            shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame_);
    }
    if (playbackError_.isEmpty())
        return;
    // A poster shown before the player failed stays, dimmed, under the reason: the user pressed Play and
    // must see why nothing moves.
    if (!frame_.isNull())
        painter.fillRect(canvas->rect(), QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(canvas->rect()).adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                     playbackError_);
}

void MovieView::openItemFile()
{
    ItemViewDialogs::openResourceFile(movie(), this);
}

void MovieView::itemDidChange()
{
    // A movie given its file after it was shown (or another one) shows that file's poster.
    if (isVisible())
        requestPoster();
    canvas_->update();
}

bool MovieView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == canvas_) {
        if (event->type() == QEvent::NativeGesture) {
            auto *gesture = static_cast<QNativeGestureEvent *>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                nativeMagnification_ *= 1.0 + gesture->value();
                shell().pinchChanged(nativeMagnification_, *heightToWidthRatio());
                return true;
            }
            if (gesture->gestureType() == Qt::EndNativeGesture) {
                nativeMagnification_ = 1.0;
                shell().pinchEnded();
                return true;
            }
        } else if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                shell().wheelResized(std::pow(1.1, wheel->angleDelta().y() / 120.0), *heightToWidthRatio());
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            content()->setFocus(Qt::MouseFocusReason);
        } else if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            // The bar is the canvas's child: moving onto it is no leave.
            pointerOverVideo_ = event->type() == QEvent::Enter;
            if (!pointerOverVideo_)
                shell().wheelResizingEnded();
            showTransportBar();
        } else if (event->type() == QEvent::Resize) {
            showTransportBar();
        }
    }
    return ItemView::eventFilter(watched, event);
}

} // namespace qw

#include "moc_MovieView.cpp"

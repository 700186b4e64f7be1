#pragma once

#include "media/ItemView.h"

#include <QImage>

class QAudioOutput;
class QLabel;
class QMediaDevices;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoFrame;
class QVideoSink;

namespace qw {

class Movie;
class MoviePoster;

// The view of a movie inside paragraph text: the shell's move handle and menu ("Open" first), the video
// at the movie's proportions with its own transport bar over its lower edge (play/pause, position slider,
// time; hidden while the movie plays and the pointer is elsewhere), and the legend on request. Frames come from a video sink and are painted by the view itself, so the video
// clips like any widget in a scrolled page and prints as the frame shown. A pinch or Ctrl+wheel resizes
// it at the movie's proportions. Until the movie plays the view shows its poster (the first frame, read
// off the GUI thread when the view is first shown, at once for print) and its duration; the player is made
// on the first play, so a page of movies costs one small picture each until one plays. Frames of a track
// that carries a rotation are turned upright. A file that cannot be played says why in the video's place.
// Sound goes to the default audio device; without one the movie plays silent.
class MovieView : public ItemView
{
    Q_OBJECT

public:
    static constexpr double smallWidthThreshold = 70.0;

    MovieView(Movie *movie, ParagraphItemHost *host, ViewEnv env, QWidget *parent);
    ~MovieView() override;

    Movie *movie() const;
    std::optional<double> heightToWidthRatio() const override;

    QMediaPlayer *player() const { return player_; }
    QToolButton *playButton() const { return playButton_; }
    QLabel *timeLabel() const { return time_; }
    QWidget *canvas() const { return canvas_; }
    QWidget *transportBar() const { return bar_; }
    // The frame shown, upright.
    const QImage &frame() const { return frame_; }
    // Why the movie cannot be played; empty while it can.
    const QString &playbackError() const { return playbackError_; }
    void togglePlaying();

protected:
    void openItemFile() override;
    void itemDidChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTransportBar();
    void makePlayer();
    // Gives the player an audio output on the default device, or none while the machine has no device.
    void followAudioOutputs();
    void showFrame(const QVideoFrame &frame);
    void showTransportBar();
    void requestPoster();
    QSize posterBounds() const;
    void showPoster(const MoviePoster &poster);
    void paintVideo(QWidget *canvas);
    void showPosition();

    QMediaPlayer *player_ = nullptr;
    QAudioOutput *audio_ = nullptr;
    QMediaDevices *audioDevices_ = nullptr;
    QVideoSink *sink_ = nullptr;
    QWidget *canvas_;
    QWidget *bar_;
    QToolButton *playButton_;
    QSlider *slider_;
    QLabel *time_;
    QImage frame_;
    QString playbackError_;
    int clockwiseRotation_ = 0;
    QString posterPath_;
    quint64 posterRequest_ = 0;
    bool pointerOverVideo_ = false;
    double nativeMagnification_ = 1.0;
};

} // namespace qw

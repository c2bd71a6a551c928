#pragma once

#include <QTimer>
#include <QWidget>

// A small busy animation: a ring of dots with one bright dot going round while
// it runs. Stopped, it is rewound to its first frame and shows a quiet ring.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 8;
    static constexpr int kFrameMs = 100;

    explicit ActivityIndicator(QWidget* parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return timer_.isActive(); }
    int frame() const { return frame_; }

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int frame_ = 0;
};

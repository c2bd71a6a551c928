#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class PingGraphModel;

// The graph view of the Ping tab: the round trip of every request as a point
// over time, the requests left without an answer as marks on the time axis,
// each set's loss as a bar and the AutoPing threshold as a dashed line. It
// draws what the model holds; sets arriving quickly are drawn at most once a
// second.
class PingGraphWidget : public QWidget {
    Q_OBJECT
public:
    // The colours of the data, kept opaque so that what they draw stays
    // distinct from the grid and the text.
    static constexpr QRgb kRoundTripColor = 0xff1f62c8;
    static constexpr QRgb kNoAnswerColor = 0xffd21f1f;
    static constexpr QRgb kLossColor = 0xfff2b662;
    static constexpr QRgb kThresholdColor = 0xffa0105a;
    static constexpr int kRepaintIntervalMs = 1000;

    // `thresholdPercent` gives the AutoPing threshold at the time of drawing.
    PingGraphWidget(const PingGraphModel& model, std::function<int()> thresholdPercent,
                    QWidget* parent = nullptr);

    // The model took a set: repaints now, or once the last repaint is a
    // second old.
    void onSetAdded();

    QSize sizeHint() const override { return {640, 320}; }
    QSize minimumSizeHint() const override { return {240, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void repaintNow();

    const PingGraphModel& model_;
    std::function<int()> thresholdPercent_;
    QTimer throttle_;
    bool pending_ = false;
};

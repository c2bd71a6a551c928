#pragma once

#include <QComboBox>

class QAbstractItemView;

// The host or query field of a tool tab: an editable drop-down list of earlier
// entries. The page keeps the list (a command puts a new entry at the top), so
// the box inserts nothing itself. Earlier entries that start with what is typed
// are offered in a list under the field and never written into it: what the
// user typed is what a command sends, unless they pick an entry.
class HostComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit HostComboBox(QWidget* parent = nullptr);

    // Shows `entries` (newest first) and keeps what the user has typed.
    void showHistory(const QStringList& entries);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list of offers; the box also filters events of its own parts, some
    // before the list exists.
    QAbstractItemView* offers_ = nullptr;
};

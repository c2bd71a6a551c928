#pragma once

#include "app/PreferencesView.h"
#include "ui/CHistoryEditorDialog.h"
#include "ui/PageWidget.h"

#include <QFontDialog>
#include <QHash>
#include <QPointer>

class CPreferences;
class QAbstractButton;

// The widget of the Preferences tab: the results font with Change Font..., the
// history check box with the list of history files and Edit..., the TTL
// compatibility radio group with the line on what Automatic Detection finds,
// and the appearance check boxes and colours.
class PreferencesWidget : public PageWidget, public PreferencesView {
    Q_OBJECT
public:
    explicit PreferencesWidget(CPreferences& page, QWidget* parent = nullptr);

    // The open dialogs, or null.
    QFontDialog* fontDialog() const { return fontDialog_; }
    CHistoryEditorDialog* historyEditor() const { return historyEditor_; }
    // A check box or radio button by its control id, or null.
    QAbstractButton* button(int controlId) const { return buttons_.value(controlId); }

    void setChecked(int controlId, bool checked) override;
    void setListItems(int controlId, const QStringList& items, int selected) override;
    void chooseFont(const QFont& current, std::function<void(std::optional<QFont>)> done) override;
    int screenDotsPerInch() const override;
    void openHistoryEditor(const QString& filePath) override;

private:
    QAbstractButton* addButton(int controlId, QAbstractButton* button);

    QHash<int, QAbstractButton*> buttons_;
    QPointer<QFontDialog> fontDialog_;
    QPointer<CHistoryEditorDialog> historyEditor_;
};

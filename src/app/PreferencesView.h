#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the Preferences tab needs of its widget beyond the text controls of
// PageView: check boxes and radio buttons, the drop-down list of history
// files, the font dialog and the history file editor.
class PreferencesView {
public:
    virtual ~PreferencesView() = default;

    virtual void setChecked(int controlId, bool checked) = 0;
    // Fills the drop-down list `controlId` with `items` and selects `selected`.
    virtual void setListItems(int controlId, const QStringList& items, int selected) = 0;
    // Opens the font dialog on `current`, offering the fonts of this desktop,
    // and returns at once; `done` gets the chosen font on OK, nullopt on
    // Cancel, and never once the view has gone.
    virtual void chooseFont(const QFont& current, std::function<void(std::optional<QFont>)> done) = 0;
    // The vertical resolution of the screen the tab is on.
    virtual int screenDotsPerInch() const = 0;
    // Opens the history file editor on `filePath` and returns at once.
    virtual void openHistoryEditor(const QString& filePath) = 0;
};

#pragma once

#include "identd/IdentConfig.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;

// The "IDENT Server Configuration" dialog: the user name reported back, the
// response type and request logging. OK refuses a name with control
// characters or longer than a reply takes, and keeps the dialog open.
// Shown with open(), never with a nested event loop.
class CIdentConfigDialog : public QDialog {
    Q_OBJECT
public:
    enum Control {
        UserName = 1266,
        FirstResponseType = 1267, // USERID; the four errors follow
        Logging = 1273,
    };

    CIdentConfigDialog(const QStringList& userNames, const IdentConfig& values, QWidget* parent = nullptr);

    // The values as entered; valid once accepted.
    const IdentConfig& values() const { return values_; }
    QComboBox* userNameField() const { return userName_; }
    QCheckBox* loggingBox() const { return logging_; }
    QButtonGroup* responseTypes() const { return responseTypes_; }

    void accept() override;

private:
    IdentConfig values_;
    QComboBox* userName_;
    QButtonGroup* responseTypes_;
    QCheckBox* logging_;
};

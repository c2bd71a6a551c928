#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A tool's command line as the option parser took it: the options given and
// the positional arguments. The value of an option that stands for a setting
// reaches the page through the settings of the run; it is here only to tell
// that it was given.
class ToolArguments {
public:
    ToolArguments() = default;
    explicit ToolArguments(QStringList positionals) : positionals_(std::move(positionals)) {}

    // `value` is empty for a flag.
    void addOption(const QString& name, const QString& value) { options_.append({name, value}); }
    void addPositional(const QString& argument) { positionals_.append(argument); }

    bool has(const char* option) const;
    // The option's argument as last given; empty when it was not.
    QString value(const char* option) const;
    // The option's number (the parser has checked it), or `otherwise`.
    int number(const char* option, int otherwise) const;
    const QStringList& positionals() const { return positionals_; }

private:
    QList<std::pair<QString, QString>> options_;
    QStringList positionals_;
};

// The deployment settings file (INI). Its path comes from the environment
// variable VODODODIZO_SETTINGS, else vOdoDodizo.ini beside the executable.
#pragma once

#include <QString>
#include <QVariant>

struct TConnectionSettings {
    QString Server;
    int Port = 5432;
    QString Database;
};

class TSettings {
public:
    static TSettings& Instance();
    // Re-reads the file (tests point the environment at another file).
    void Reload();
    QString FilePath() const { return path_; }

    QString Value(const QString& section, const QString& key, const QString& def = QString()) const;
    int IntValue(const QString& section, const QString& key, int def) const;

    // [conVuxMob], [conVuxGen], [conVux]
    TConnectionSettings Connection(const QString& section, const QString& defaultDatabase) const;
    QString AccountUserName() const;   // [Account] UserName, default "vux"
    QString AccountPassword() const;   // [Account] Password, none by default
    QString LoginServicePassword() const;  // [Login] ServicePassword
    QString SoundsHost() const;        // [Sounds] Host
    QString SoundsCAFile() const;      // [Sounds] CAFile

private:
    TSettings();
    QString path_;
    QVariantMap values_;  // "Section/Key" -> value
};

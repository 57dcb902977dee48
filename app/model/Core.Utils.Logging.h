#pragma once

#include <QString>

#include <functional>
#include <memory>

// A timing logger: numbered lines with the milliseconds since logging started
// and since the previous line.
class ILogger
{
public:
    virtual ~ILogger() = default;
    virtual void VerboseOn() = 0;
    virtual void VerboseOff() = 0;
    virtual void VerboseOut() = 0;
    virtual void Verbose(const QString &s, const QString &Params = QString()) = 0;
    virtual void VerboseBool(const QString &s, bool Param) = 0;
    virtual void VerboseInt(const QString &s, int Param) = 0;
};

class TLogger : public ILogger
{
public:
    // The clock gives milliseconds; the default is the monotonic tick count.
    using TClock = std::function<quint64()>;
    explicit TLogger(TClock clock = {});

    void VerboseOn() override;
    void VerboseOff() override;
    void VerboseOut() override {}
    void Verbose(const QString &s, const QString &Params = QString()) override;
    void VerboseBool(const QString &s, bool Param) override;
    void VerboseInt(const QString &s, int Param) override;

protected:
    virtual void WriteLine(const QString &) {}

private:
    TClock FClock;
    quint64 FVerboseStart = 0; // 0: logging is off
    quint64 FVerboseLast = 0;
    quint64 FVerboseSQLLast = 0;
};

// Forwards to an instance when one is set and does nothing otherwise.
struct TSmartLogger
{
    std::shared_ptr<ILogger> FInstance;

    void Assign(std::shared_ptr<ILogger> instance) { FInstance = std::move(instance); }
    ILogger *Instance() const { return FInstance.get(); }
    void VerboseOn();
    void VerboseOff();
    void VerboseOut();
    void Verbose(const QString &s, const QString &Params = QString());
    void VerboseBool(const QString &s, bool Param);
    void VerboseInt(const QString &s, int Param);
    void VerboseSection();
};

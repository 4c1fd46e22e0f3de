#pragma once

#include "core/DataState.h"

#include <QMetaType>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A DataState as a screen reads it: the loading flag, the error, its status
// code and whether there is data, without the data itself. View models
// publish one next to the data they show.
class QmlDataState
{
    Q_GADGET
    QML_VALUE_TYPE(qmlDataState)
    Q_PROPERTY(bool isLoading READ isLoading CONSTANT)
    Q_PROPERTY(bool hasError READ hasError CONSTANT)
    Q_PROPERTY(int statusCode READ statusCode CONSTANT)
    Q_PROPERTY(bool hasData READ hasData CONSTANT)
public:
    // Neither data nor error: shown as progress.
    QmlDataState() = default;

    template <typename T>
    static QmlDataState from(const DataState<T> &state)
    {
        QmlDataState result;
        result._isLoading = state.isLoading();
        result._error = state.error();
        result._statusCode = state.statusCode();
        result._hasData = state.hasData();
        return result;
    }

    bool isLoading() const { return _isLoading; }
    bool hasError() const { return _error.isValid(); }
    const QVariant &error() const { return _error; }
    int statusCode() const { return _statusCode; }
    bool hasData() const { return _hasData; }

    // The same state without data, for the helpers that read DataState.
    DataState<bool> toDataState() const
    {
        return DataState<bool>({.isLoading = _isLoading, .error = _error, .statusCode = _statusCode,
                                .data = _hasData ? std::optional<bool>(true) : std::nullopt});
    }

    bool operator==(const QmlDataState &other) const
    {
        return _isLoading == other._isLoading && _error == other._error && _statusCode == other._statusCode
            && _hasData == other._hasData;
    }

private:
    bool _isLoading = false;
    QVariant _error;
    int _statusCode = 0;
    bool _hasData = false;
};

Q_DECLARE_METATYPE(QmlDataState)

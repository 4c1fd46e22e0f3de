#pragma once

#include <QVariant>
#include <memory>
#include <optional>

// Loading / error / data of something loaded. Immutable; copies are cheap
// handles to one record. States compare by identity: every newly made state
// differs from every other, so publishing one always notifies, and a
// listener never sees a published state change.
//
// `error` is any value (as a rule the error of a REST response, else a text);
// none is an invalid QVariant.
template <typename T>
class DataState
{
public:
    struct Fields
    {
        bool isLoading = false;
        QVariant error = {};
        int statusCode = 0;
        std::optional<T> data = std::nullopt;
    };

    // All defaults: not loading, no error, no data (shown as progress).
    DataState() : DataState(Fields{}) {}
    // Any combination, e.g. DataState<X>({.isLoading = true, .data = x}).
    explicit DataState(Fields fields) : _record(std::make_shared<const Fields>(std::move(fields))) {}

    static DataState loading() { return DataState(Fields{.isLoading = true}); }
    static DataState withError(QVariant error, int statusCode = 0)
    {
        return DataState(Fields{.error = std::move(error), .statusCode = statusCode});
    }
    static DataState withData(T data) { return DataState(Fields{.data = std::move(data)}); }

    bool isLoading() const { return _record->isLoading; }
    const QVariant &error() const { return _record->error; }
    bool hasError() const { return _record->error.isValid(); }
    int statusCode() const { return _record->statusCode; }
    const std::optional<T> &data() const { return _record->data; }
    bool hasData() const { return _record->data.has_value(); }

    bool operator==(const DataState &other) const { return _record == other._record; }

private:
    std::shared_ptr<const Fields> _record;
};

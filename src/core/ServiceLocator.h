#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Process-wide registry of objects by the type they are registered as.
// Lazy registrations build their object on the first request; eager ones
// hold an object built by the caller. UI thread only.
class ServiceLocator
{
public:
    // Eager: `instance` serves every request for T.
    template <typename T>
    static void registerSingleton(std::shared_ptr<T> instance)
    {
        Q_ASSERT(instance);
        Entry entry;
        entry.instance = std::static_pointer_cast<void>(std::move(instance));
        put(typeid(T), std::move(entry));
    }

    // Lazy: `factory` (returning a std::shared_ptr or std::unique_ptr to T or
    // a class derived from it) runs on the first request.
    template <typename T, typename Factory>
    static void registerLazySingleton(Factory factory)
    {
        Entry entry;
        entry.factory = [factory = std::move(factory)]() mutable -> std::shared_ptr<void> {
            std::shared_ptr<T> made(factory());
            return std::static_pointer_cast<void>(made);
        };
        put(typeid(T), std::move(entry));
    }

    template <typename T>
    static bool isRegistered()
    {
        return state().entries.count(typeid(T)) != 0;
    }

    // The registered T, or null when T is not registered.
    template <typename T>
    static std::shared_ptr<T> tryGet()
    {
        return std::static_pointer_cast<T>(resolve(typeid(T)));
    }

    // The registered T; asking for an unregistered type is a programming error.
    template <typename T>
    static T &get()
    {
        auto object = tryGet<T>();
        if (!object)
            missing(typeid(T));
        return *object;
    }

    // The registered T when there is one; otherwise a new object from
    // `factory`, not registered, so each such call makes a new one.
    template <typename T, typename Factory>
    static std::shared_ptr<T> getOrCreate(Factory factory)
    {
        if (auto registered = tryGet<T>())
            return registered;
        return std::shared_ptr<T>(factory());
    }

    template <typename T>
    static void unregister()
    {
        state().entries.erase(typeid(T));
    }

    // Tests: forget every registration. Objects kept through readOnce or
    // processWide are rebuilt on their next use.
    static void reset();
    // Tests, at their end while the application still lives: let go of what
    // reset and replaced registrations kept (objects nobody else holds go now,
    // not after the application, where some of them cannot be taken down).
    static void releaseRetired();

    // For statics that read the locator once, on first use, and keep what they
    // got (rebuilt only after reset).
    template <typename T>
    static T &readOnce()
    {
        return processWide<T>([] { return std::shared_ptr<T>(tryGet<T>()); });
    }

    // A process-wide object built by `make` on first use and kept; after
    // reset it is built again (the old one stays alive until exit, so late
    // callbacks into it are harmless).
    template <typename T, typename Make>
    static T &processWide(Make make)
    {
        static std::shared_ptr<T> object;
        static quint64 builtIn = 0;
        if (!object || builtIn != state().generation) {
            if (object)
                state().retired.push_back(std::static_pointer_cast<void>(object));
            object = std::shared_ptr<T>(make());
            if (!object)
                missing(typeid(T));
            builtIn = state().generation;
        }
        return *object;
    }

private:
    struct Entry
    {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };
    struct State
    {
        std::unordered_map<std::type_index, Entry> entries;
        std::vector<std::shared_ptr<void>> retired;
        quint64 generation = 1;
        // At exit: services that ask the locator from their destructors find
        // an empty one, not a map being torn down.
        ~State();
    };

    static State &state();
    static void put(const std::type_info &type, Entry entry);
    static std::shared_ptr<void> resolve(const std::type_info &type);
    [[noreturn]] static void missing(const std::type_info &type);
};

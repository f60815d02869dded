// Precompiled for the GoogleTest executables with several sources: the test, JSON and Qt
// headers dominate their compile time.
#pragma once
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#if __has_include(<QSignalSpy>)
#include <QSignalSpy>
#endif
#if __has_include(<QString>)
#include <QString>
#include <QStringList>
#include <QVariant>
#endif
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Precompiled for every scene test: Qt's test, QML and Quick headers dominate their compile time.
#pragma once
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

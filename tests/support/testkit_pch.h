#pragma once

#include "trabbet_pch.h"

#include <QtTest>

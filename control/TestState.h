/*
 * Whether a test is running.
 */
#pragma once

enum class TestState { Stopped, Running };

/*
 * Checks that a default-constructed processor reports the name Velmora.
 */
#include <gtest/gtest.h>

#include "processor/VelmoraProcessor.h"

TEST (Processor, ReportsItsName)
{
    VelmoraProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("Velmora"));
}

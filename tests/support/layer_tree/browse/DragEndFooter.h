/*
 * Holds an empty type and declares no function to link against.
 */
#pragma once

struct DragEndFooter {};

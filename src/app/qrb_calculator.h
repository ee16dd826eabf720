// The QRB calculator: distance, azimuth and coordinates of typed locators
// from the own position, in a box until Esc.
#pragma once

// Opens the calculator over the log window, asks for locators until Esc and
// restores the screen and the log window's green background.
void QrbCalculator();

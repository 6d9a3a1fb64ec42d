#pragma once
int textLength();

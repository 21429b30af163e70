/*
 * Defines every value the scene header declares, each with the starting value ResetSceneState
 * writes back, so a reset run and a fresh start see the same state.
 */
#include "scenes/scene_state.h"

uint8_t Part_1 = 1, Part_2 = 1, Part_3 = 1, Part_4 = 1, Part_5 = 1, Part_6 = 1, Part_7 = 1;

Vector3 Camera_Position = {0.0, 0.0, 0.0};
Vector3 Camera_View = {0.0, 0.0, 0.0};
Vector3 Camera_UpVector = {0.0, 0.0, 0.0};

float Angle_1 = 0.0f;
float Angle_2 = 0.0f;
float Alpha_1 = 0.0f;
float Alpha_2 = 0.0f;
float Scene_Color = 0.0f;

Scratch Temp_1, Temp_2, Temp_3;
float Offset_1 = 0.0f;

void ResetSceneState()
{
    Part_1 = Part_2 = Part_3 = Part_4 = Part_5 = Part_6 = Part_7 = 1;
    Camera_Position = Camera_View = Camera_UpVector = Vector3{0.0, 0.0, 0.0};
    Angle_1 = Angle_2 = 0.0f;
    Alpha_1 = Alpha_2 = Scene_Color = 0.0f;
    // Scratch{} sets Bits to 0, which reads back as 0.0f and as name 0.
    Temp_1 = Temp_2 = Temp_3 = Scratch{};
    Offset_1 = 0.0f;
}

CORVANE-DISPLAY 1
# Transformer 1, 40 MVA 110/20 kV, feeding 20 kV busbar section A: the bay's single line on the
# left, measurements and switching states on the right.
name "Transformer T1"
extent -8000 -4400 8000 4400
attribute SAVersionInfo "2.0"
attribute NTGeneration "2"
datasource DisplayInfo
end
datasource Process
  variable HVCB long -1 signal "T1:HVCB"
  variable HVDS long -1 signal "T1:HVDS"
  variable LVCB long -1 signal "T1:LVCB"
  variable Alarm long 0 signal "T1:ALARM"
  variable P double 0 signal "T1:P"
  variable Q double 0 signal "T1:Q"
  variable Tap double 0 signal "T1:TAP"
  variable Oil double 0 signal "T1:OIL"
  variable UH double 0 signal "STATION:U110"
  variable UL double 0 signal "STATION:U20A"
end

object text Title
  at -7700 3950
  height 380
  color 23
  text "Transformer T1  40 MVA 110/20 kV"
end

object text Subtitle
  at -7700 3550
  height 240
  color 19
  text "Feeds 20 kV busbar section A"
end

# Back to the display shown before.
object rectangle Back
  rect 5900 3750 7700 4250
  color 8
  fill 20
  linewidth 1
  rule click always back
end

object text BackText
  at 6450 3880
  height 260
  color 23
  text "Back"
  detectable 0
end

object line Busbar110
  points -6800 3000 -2400 3000
  color 16
  linewidth 6
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
end

object text Busbar110Label
  at -6800 3200
  height 230
  color 19
  text "110 kV busbar"
end

object value Busbar110Voltage
  at -4300 3200
  height 230
  color 23
  variable UH
  format "%1.1f kV"
end

object line Busbar110Lead
  points -4600 3000 -4600 2800
  color 16
  linewidth 3
end

object subdrawing Disconnector
  at -4600 2480
  scale 1.6 1.6
  file "..\APLMOD4\Palette\Disconnector.sd"
  map State HVDS
  attribute SAObjectType "Disconnector"
  attribute OBJECT_NAME "T1"
end

object text DisconnectorLabel
  at -7400 2400
  height 220
  color 19
  text "110 kV disconnector"
end

object line BreakerLead
  points -4600 2160 -4600 1800
  color 16
  linewidth 3
  rule update HVDS != 1 color 18
end

object subdrawing HighVoltageBreaker
  at -4600 1512
  scale 1.6 1.6
  file "..\APLMOD4\Palette\Breaker.sd"
  map State HVCB
  attribute SAObjectType "Breaker"
  attribute OBJECT_NAME "T1"
end

object text HighVoltageBreakerLabel
  at -7400 1432
  height 220
  color 19
  text "110 kV breaker"
end

object subdrawing BayAlarm
  at -3700 1512
  scale 1.4 1.4
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State Alarm
  attribute OBJECT_NAME "T1"
end

object line HighVoltageLead
  points -4600 1224 -4600 800
  color 16
  linewidth 3
  rule update HVCB != 1 color 18
end

object subdrawing Transformer
  at -4600 120
  scale 1.5 1.5
  file "..\APLMOD4\Palette\Transformer.sd"
  map Energised HVCB
  attribute SAObjectType "Transformer"
  attribute OBJECT_NAME "T1"
end

object text TransformerLabel
  at -7400 40
  height 220
  color 19
  text "T1 40 MVA"
end

object line LowVoltageLead
  points -4600 -570 -4600 -1200
  color 17
  linewidth 3
  rule update HVCB != 1 color 18
end

object subdrawing LowVoltageBreaker
  at -4600 -1488
  scale 1.6 1.6
  file "..\APLMOD4\Palette\Breaker.sd"
  map State LVCB
  attribute SAObjectType "Breaker"
  attribute OBJECT_NAME "T1"
end

object text LowVoltageBreakerLabel
  at -7400 -1568
  height 220
  color 19
  text "20 kV breaker"
end

object line Busbar20Lead
  points -4600 -1776 -4600 -2500
  color 17
  linewidth 3
end

object line Busbar20
  points -6800 -2500 -2400 -2500
  color 17
  linewidth 6
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1busbar.v@20@30@4@5"
end

object text Busbar20Label
  at -6800 -2950
  height 230
  color 19
  text "20 kV section A"
end

object value Busbar20Voltage
  at -4300 -2950
  height 230
  color 23
  variable UL
  format "%1.1f kV"
end

object rectangle MeasurementsFrame
  rect -1500 300 7600 3500
  color 20
  linewidth 1
end

object text MeasurementsHeading
  at -1200 3000
  height 280
  color 23
  text "Measurements"
end

object text ActivePowerLabel
  at -1200 2350
  height 260
  color 19
  text "Active power"
end

object value ActivePower
  at 3200 2350
  height 260
  color 23
  variable P
  format "%1.1f MW"
end

object text ReactivePowerLabel
  at -1200 1800
  height 260
  color 19
  text "Reactive power"
end

object value ReactivePower
  at 3200 1800
  height 260
  color 23
  variable Q
  format "%1.1f Mvar"
end

object text TapPositionLabel
  at -1200 1250
  height 260
  color 19
  text "Tap position"
end

object value TapPosition
  at 3200 1250
  height 260
  color 23
  variable Tap
  format "%1.0f"
end

object text OilTemperatureLabel
  at -1200 700
  height 260
  color 19
  text "Oil temperature"
end

object value OilTemperature
  at 3200 700
  height 260
  color 23
  variable Oil
  format "%1.1f °C"
end

object rectangle SwitchingFrame
  rect -1500 -4300 7600 -200
  color 20
  linewidth 1
end

object text SwitchingHeading
  at -1200 -700
  height 280
  color 23
  text "Switching state"
end

object text DisconnectorStateLabel
  at -1200 -1300
  height 260
  color 19
  text "110 kV disconnector"
end

object subdrawing DisconnectorState
  at 3200 -1300
  file "..\APLMOD4\Palette\StateText.sd"
  map State HVDS
  detectable 0
end

object text HighVoltageBreakerStateLabel
  at -1200 -1800
  height 260
  color 19
  text "110 kV breaker"
end

object subdrawing HighVoltageBreakerState
  at 3200 -1800
  file "..\APLMOD4\Palette\StateText.sd"
  map State HVCB
  detectable 0
end

object text LowVoltageBreakerStateLabel
  at -1200 -2300
  height 260
  color 19
  text "20 kV breaker"
end

object subdrawing LowVoltageBreakerState
  at 3200 -2300
  file "..\APLMOD4\Palette\StateText.sd"
  map State LVCB
  detectable 0
end

object text AlarmLabel
  at -1200 -2900
  height 260
  color 19
  text "Alarm"
end

object subdrawing AlarmLamp
  at 3350 -2790
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State Alarm
  attribute OBJECT_NAME "T1"
end

object subdrawing AlarmState
  at 3700 -2900
  file "..\APLMOD4\Palette\AlarmText.sd"
  map State Alarm
  detectable 0
end

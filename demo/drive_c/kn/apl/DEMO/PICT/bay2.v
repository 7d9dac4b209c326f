CORVANE-DISPLAY 1
# Bay 2, the 20 kV feeder Mill Road on busbar section A: the bay's single line with its switches on the
# left, measurements and switching states on the right.
name "Bay 2 Mill Road"
extent -8000 -4400 8000 4400
attribute SAVersionInfo "2.0"
attribute NTGeneration "2"
datasource DisplayInfo
end
datasource Process
  variable CB long -1 signal "BAY2:CB"
  variable DS long -1 signal "BAY2:DS"
  variable ES long -1 signal "BAY2:ES"
  variable Alarm long 0 signal "BAY2:ALARM"
  variable I double 0 signal "BAY2:I"
  variable P double 0 signal "BAY2:P"
  variable Q double 0 signal "BAY2:Q"
  variable U double 0 signal "STATION:U20A"
end

object text Title
  at -7700 3950
  height 380
  color 23
  text "Bay 2  Mill Road"
end

object text Subtitle
  at -7700 3550
  height 240
  color 19
  text "20 kV feeder, busbar section A"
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

object line Busbar
  points -6800 3000 -2400 3000
  color 17
  linewidth 6
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1busbar.v@20@30@4@5"
end

object text BusbarLabel
  at -6800 3200
  height 230
  color 19
  text "20 kV section A"
end

object value BusbarVoltage
  at -4300 3200
  height 230
  color 23
  variable U
  format "%1.1f kV"
end

object line BusbarLead
  points -4600 3000 -4600 2700
  color 17
  linewidth 3
end

object subdrawing Disconnector
  at -4600 2380
  scale 1.6 1.6
  file "..\APLMOD4\Palette\Disconnector.sd"
  map State DS
  attribute SAObjectType "Disconnector"
  attribute OBJECT_NAME "BAY2"
end

object text DisconnectorLabel
  at -7400 2300
  height 220
  color 19
  text "Disconnector"
end

object line BreakerLead
  points -4600 2060 -4600 1500
  color 17
  linewidth 3
  rule update DS != 1 color 18
end

object subdrawing Breaker
  at -4600 1212
  scale 1.6 1.6
  file "..\APLMOD4\Palette\Breaker.sd"
  map State CB
  attribute SAObjectType "Breaker"
  attribute OBJECT_NAME "BAY2"
end

object text BreakerLabel
  at -7400 1132
  height 220
  color 19
  text "Circuit breaker"
end

object subdrawing BayAlarm
  at -3700 1212
  scale 1.4 1.4
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State Alarm
  attribute OBJECT_NAME "BAY2"
end

object line Cable
  points -4600 924 -4600 -2480
  color 17
  linewidth 3
  rule update DS != 1 color 18
  rule update CB != 1 color 18
end

object ellipse CurrentTransformer
  rect -4760 -160 -4440 160
  color 19
  linewidth 2
end

object text CurrentTransformerLabel
  at -7400 -90
  height 220
  color 19
  text "Current transformer"
end

object line EarthingLead
  points -4600 -900 -3800 -900
  color 19
  linewidth 2
end

object subdrawing EarthingSwitch
  at -3800 -900
  scale 1.2 1.2
  file "..\APLMOD4\Palette\EarthingSwitch.sd"
  map State ES
  attribute SAObjectType "EarthingSwitch"
  attribute OBJECT_NAME "BAY2"
end

object text EarthingSwitchLabel
  at -3500 -980
  height 220
  color 19
  text "Earthing switch"
end

object polygon CableEnd
  points -4750 -2480 -4450 -2480 -4600 -2800
  color 17
  fill 17
  rule update DS != 1 color 18
  rule update CB != 1 color 18
end

object text CableLabel
  at -4300 -2750
  height 230
  color 19
  text "Cable to Mill Road"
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

object text CurrentLabel
  at -1200 2350
  height 260
  color 19
  text "Current"
end

object value Current
  at 3200 2350
  height 260
  color 23
  variable I
  format "%1.1f A"
end

object text ActivePowerLabel
  at -1200 1800
  height 260
  color 19
  text "Active power"
end

object value ActivePower
  at 3200 1800
  height 260
  color 23
  variable P
  format "%1.1f MW"
end

object text ReactivePowerLabel
  at -1200 1250
  height 260
  color 19
  text "Reactive power"
end

object value ReactivePower
  at 3200 1250
  height 260
  color 23
  variable Q
  format "%1.1f Mvar"
end

object text BusbarVoltageRowLabel
  at -1200 700
  height 260
  color 19
  text "Busbar voltage"
end

object value BusbarVoltageRow
  at 3200 700
  height 260
  color 23
  variable U
  format "%1.1f kV"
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

object text BreakerStateLabel
  at -1200 -1300
  height 260
  color 19
  text "Circuit breaker"
end

object subdrawing BreakerState
  at 3200 -1300
  file "..\APLMOD4\Palette\StateText.sd"
  map State CB
  detectable 0
end

object text DisconnectorStateLabel
  at -1200 -1800
  height 260
  color 19
  text "Disconnector"
end

object subdrawing DisconnectorState
  at 3200 -1800
  file "..\APLMOD4\Palette\StateText.sd"
  map State DS
  detectable 0
end

object text EarthingSwitchStateLabel
  at -1200 -2300
  height 260
  color 19
  text "Earthing switch"
end

object subdrawing EarthingSwitchState
  at 3200 -2300
  file "..\APLMOD4\Palette\StateText.sd"
  map State ES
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
  attribute OBJECT_NAME "BAY2"
end

object subdrawing AlarmState
  at 3700 -2900
  file "..\APLMOD4\Palette\AlarmText.sd"
  map State Alarm
  detectable 0
end

CORVANE-DISPLAY 1
# Line bay 1, the 110 kV line Westfield: the bay's single line with its switches on the left,
# measurements and switching states on the right.
name "Line 1 Westfield"
extent -8000 -4400 8000 4400
attribute SAVersionInfo "2.0"
attribute NTGeneration "2"
datasource DisplayInfo
end
datasource Process
  variable CB long -1 signal "LINE1:CB"
  variable DSB long -1 signal "LINE1:DSB"
  variable DSL long -1 signal "LINE1:DSL"
  variable ES long -1 signal "LINE1:ES"
  variable Alarm long 0 signal "LINE1:ALARM"
  variable P double 0 signal "LINE1:P"
  variable Q double 0 signal "LINE1:Q"
  variable I double 0 signal "LINE1:I"
  variable U double 0 signal "LINE1:U"
  variable UB double 0 signal "STATION:U110"
end

object text Title
  at -7700 3950
  height 380
  color 23
  text "Line 1  Westfield"
end

object text Subtitle
  at -7700 3550
  height 240
  color 19
  text "110 kV incoming line"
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
  color 16
  linewidth 6
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
end

object text BusbarLabel
  at -6800 3200
  height 230
  color 19
  text "110 kV busbar"
end

object value BusbarVoltage
  at -4300 3200
  height 230
  color 23
  variable UB
  format "%1.1f kV"
end

object line BusbarLead
  points -4600 3000 -4600 2800
  color 16
  linewidth 3
end

object subdrawing BusbarDisconnector
  at -4600 2480
  scale 1.6 1.6
  file "..\APLMOD4\Palette\Disconnector.sd"
  map State DSB
  attribute SAObjectType "Disconnector"
  attribute OBJECT_NAME "LINE1"
end

object text BusbarDisconnectorLabel
  at -7400 2400
  height 220
  color 19
  text "Busbar disconnector"
end

object line BreakerLead
  points -4600 2160 -4600 1700
  color 16
  linewidth 3
end

object subdrawing Breaker
  at -4600 1412
  scale 1.6 1.6
  file "..\APLMOD4\Palette\Breaker.sd"
  map State CB
  attribute SAObjectType "Breaker"
  attribute OBJECT_NAME "LINE1"
end

object text BreakerLabel
  at -7400 1332
  height 220
  color 19
  text "Circuit breaker"
end

object subdrawing BayAlarm
  at -3700 1412
  scale 1.4 1.4
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State Alarm
  attribute OBJECT_NAME "LINE1"
end

object line LineLead
  points -4600 1124 -4600 -200
  color 16
  linewidth 3
end

object ellipse CurrentTransformer
  rect -4760 240 -4440 560
  color 19
  linewidth 2
end

object text CurrentTransformerLabel
  at -7400 310
  height 220
  color 19
  text "Current transformer"
end

object subdrawing LineDisconnector
  at -4600 -520
  scale 1.6 -1.6
  file "..\APLMOD4\Palette\Disconnector.sd"
  map State DSL
  attribute SAObjectType "Disconnector"
  attribute OBJECT_NAME "LINE1"
end

object text LineDisconnectorLabel
  at -7400 -600
  height 220
  color 19
  text "Line disconnector"
end

object line Line
  points -4600 -840 -4600 -2480
  color 16
  linewidth 3
end

object line EarthingLead
  points -4600 -1400 -3800 -1400
  color 19
  linewidth 2
end

object subdrawing EarthingSwitch
  at -3800 -1400
  scale 1.2 1.2
  file "..\APLMOD4\Palette\EarthingSwitch.sd"
  map State ES
  attribute SAObjectType "EarthingSwitch"
  attribute OBJECT_NAME "LINE1"
end

object text EarthingSwitchLabel
  at -3500 -1480
  height 220
  color 19
  text "Earthing switch"
end

object polygon LineExit
  points -4750 -2480 -4450 -2480 -4600 -2800
  color 16
  fill 16
end

object text LineLabel
  at -4300 -2750
  height 230
  color 19
  text "Line to Westfield"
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

object text CurrentLabel
  at -1200 1250
  height 260
  color 19
  text "Current"
end

object value Current
  at 3200 1250
  height 260
  color 23
  variable I
  format "%1.1f A"
end

object text LineVoltageLabel
  at -1200 700
  height 260
  color 19
  text "Line voltage"
end

object value LineVoltage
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

object text BusbarDisconnectorStateLabel
  at -1200 -1750
  height 260
  color 19
  text "Busbar disconnector"
end

object subdrawing BusbarDisconnectorState
  at 3200 -1750
  file "..\APLMOD4\Palette\StateText.sd"
  map State DSB
  detectable 0
end

object text LineDisconnectorStateLabel
  at -1200 -2200
  height 260
  color 19
  text "Line disconnector"
end

object subdrawing LineDisconnectorState
  at 3200 -2200
  file "..\APLMOD4\Palette\StateText.sd"
  map State DSL
  detectable 0
end

object text EarthingSwitchStateLabel
  at -1200 -2650
  height 260
  color 19
  text "Earthing switch"
end

object subdrawing EarthingSwitchState
  at 3200 -2650
  file "..\APLMOD4\Palette\StateText.sd"
  map State ES
  detectable 0
end

object text AlarmLabel
  at -1200 -3150
  height 260
  color 19
  text "Alarm"
end

object subdrawing AlarmLamp
  at 3350 -3040
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State Alarm
  attribute OBJECT_NAME "LINE1"
end

object subdrawing AlarmState
  at 3700 -3150
  file "..\APLMOD4\Palette\AlarmText.sd"
  map State Alarm
  detectable 0
end

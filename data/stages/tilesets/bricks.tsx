<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="bricks" tilewidth="90" tileheight="90" tilecount="62" columns="8">
 <image source="bricks.png" width="720" height="720"/>
 <tile id="0">
  <properties>
   <property name="kind" value="square, colour 1"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="kind" value="square, colour 2"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="kind" value="square, colour 3"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="kind" value="square, colour 4"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="kind" value="square, colour 5"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="kind" value="square, colour 6"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="kind" value="square, colour 7"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="kind" value="square, colour 8"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="kind" value="square, colour 9"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="kind" value="square, colour 10"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="kind" value="spike pointing down"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="kind" value="spike pointing up"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="kind" value="spike pointing left"/>
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="kind" value="spike pointing right"/>
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="kind" value="fan centred on the top-right corner"/>
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="kind" value="fan centred on the bottom-left corner"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="kind" value="fan centred on the bottom-right corner"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="kind" value="fan centred on the top-left corner"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="kind" value="wedge, right angle top-right"/>
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="kind" value="wedge, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="kind" value="wedge, right angle top-left"/>
  </properties>
 </tile>
 <tile id="21">
  <properties>
   <property name="kind" value="wedge, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="kind" value="wedge, colour 1, right angle top-right"/>
  </properties>
 </tile>
 <tile id="23">
  <properties>
   <property name="kind" value="wedge, colour 1, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="24">
  <properties>
   <property name="kind" value="wedge, colour 1, right angle top-left"/>
  </properties>
 </tile>
 <tile id="25">
  <properties>
   <property name="kind" value="wedge, colour 1, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="26">
  <properties>
   <property name="kind" value="wedge, colour 2, right angle top-right"/>
  </properties>
 </tile>
 <tile id="27">
  <properties>
   <property name="kind" value="wedge, colour 2, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="28">
  <properties>
   <property name="kind" value="wedge, colour 2, right angle top-left"/>
  </properties>
 </tile>
 <tile id="29">
  <properties>
   <property name="kind" value="wedge, colour 2, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="30">
  <properties>
   <property name="kind" value="wedge, colour 3, right angle top-right"/>
  </properties>
 </tile>
 <tile id="31">
  <properties>
   <property name="kind" value="wedge, colour 3, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="32">
  <properties>
   <property name="kind" value="wedge, colour 3, right angle top-left"/>
  </properties>
 </tile>
 <tile id="33">
  <properties>
   <property name="kind" value="wedge, colour 3, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="34">
  <properties>
   <property name="kind" value="wedge, colour 4, right angle top-right"/>
  </properties>
 </tile>
 <tile id="35">
  <properties>
   <property name="kind" value="wedge, colour 4, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="36">
  <properties>
   <property name="kind" value="wedge, colour 4, right angle top-left"/>
  </properties>
 </tile>
 <tile id="37">
  <properties>
   <property name="kind" value="wedge, colour 4, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="38">
  <properties>
   <property name="kind" value="wedge, colour 5, right angle top-right"/>
  </properties>
 </tile>
 <tile id="39">
  <properties>
   <property name="kind" value="wedge, colour 5, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="40">
  <properties>
   <property name="kind" value="wedge, colour 5, right angle top-left"/>
  </properties>
 </tile>
 <tile id="41">
  <properties>
   <property name="kind" value="wedge, colour 5, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="42">
  <properties>
   <property name="kind" value="wedge, colour 6, right angle top-right"/>
  </properties>
 </tile>
 <tile id="43">
  <properties>
   <property name="kind" value="wedge, colour 6, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="44">
  <properties>
   <property name="kind" value="wedge, colour 6, right angle top-left"/>
  </properties>
 </tile>
 <tile id="45">
  <properties>
   <property name="kind" value="wedge, colour 6, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="46">
  <properties>
   <property name="kind" value="wedge, colour 7, right angle top-right"/>
  </properties>
 </tile>
 <tile id="47">
  <properties>
   <property name="kind" value="wedge, colour 7, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="48">
  <properties>
   <property name="kind" value="wedge, colour 7, right angle top-left"/>
  </properties>
 </tile>
 <tile id="49">
  <properties>
   <property name="kind" value="wedge, colour 7, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="50">
  <properties>
   <property name="kind" value="wedge, colour 8, right angle top-right"/>
  </properties>
 </tile>
 <tile id="51">
  <properties>
   <property name="kind" value="wedge, colour 8, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="52">
  <properties>
   <property name="kind" value="wedge, colour 8, right angle top-left"/>
  </properties>
 </tile>
 <tile id="53">
  <properties>
   <property name="kind" value="wedge, colour 8, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="54">
  <properties>
   <property name="kind" value="wedge, colour 9, right angle top-right"/>
  </properties>
 </tile>
 <tile id="55">
  <properties>
   <property name="kind" value="wedge, colour 9, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="56">
  <properties>
   <property name="kind" value="wedge, colour 9, right angle top-left"/>
  </properties>
 </tile>
 <tile id="57">
  <properties>
   <property name="kind" value="wedge, colour 9, right angle bottom-left"/>
  </properties>
 </tile>
 <tile id="58">
  <properties>
   <property name="kind" value="wedge, colour 10, right angle top-right"/>
  </properties>
 </tile>
 <tile id="59">
  <properties>
   <property name="kind" value="wedge, colour 10, right angle bottom-right"/>
  </properties>
 </tile>
 <tile id="60">
  <properties>
   <property name="kind" value="wedge, colour 10, right angle top-left"/>
  </properties>
 </tile>
 <tile id="61">
  <properties>
   <property name="kind" value="wedge, colour 10, right angle bottom-left"/>
  </properties>
 </tile>
</tileset>

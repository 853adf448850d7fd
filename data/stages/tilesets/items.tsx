<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="items" tilewidth="90" tileheight="90" tilecount="17" columns="6">
 <image source="items.png" width="540" height="270"/>
 <tile id="0">
  <properties>
   <property name="kind" value="extra ball x1"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="kind" value="extra balls x2"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="kind" value="extra balls x3"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="kind" value="extra balls x4"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="kind" value="power ball x1"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="kind" value="power ball x2"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="kind" value="power ball x3"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="kind" value="power ball x4"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="kind" value="power ball x5"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="kind" value="fireball"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="kind" value="blow-up"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="kind" value="temporary floor bounce"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="kind" value="multi-balls"/>
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="kind" value="laser, horizontal"/>
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="kind" value="laser, vertical"/>
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="kind" value="laser, cross"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="kind" value="extra balls x5"/>
  </properties>
 </tile>
</tileset>

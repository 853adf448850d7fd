<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="numbers" tilewidth="64" tileheight="64" tilecount="999" columns="32">
 <image source="numbers.png" width="2048" height="2048"/>
</tileset>

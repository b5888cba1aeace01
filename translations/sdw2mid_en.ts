<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>ConversionOptionsPanel</name>
    <message>
        <location filename="../converter/ui/conversion_options_panel.cpp" line="+50"/>
        <source>タイムベース</source>
        <translation>Time base</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>拍子を無視する</source>
        <translation>Ignore the metre</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>拍子の情報を縦線で与える</source>
        <translation>Take the metre from the vertical lines</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>分の</source>
        <translation>th notes,</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>拍子</source>
        <translation>to a bar</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>色の縦線を</source>
        <translation>Lines mark</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>１拍子</source>
        <translation>a beat</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>１小節</source>
        <translation>a bar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>とする</source>
        <translation>each</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>途中でテンポを変更する</source>
        <translation>Change the tempo on the way</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>色の縦線を境にテンポを変更する</source>
        <translation>New tempo at lines of this colour</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>クォンタイズ</source>
        <translation>Quantize</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>tick を</source>
        <translation>Round to</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>の倍数にそろえる</source>
        <translation>tick multiples</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <location filename="../converter/core/conversion.h" line="+13"/>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ファイルが正常に読めません</source>
        <translation>The file cannot be read correctly</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>リズムを示す縦線が２本未満です</source>
        <translation>Fewer than two vertical lines mark the rhythm</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>出力しました</source>
        <translation>Written</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ファイルの出力に失敗しました</source>
        <translation>Writing the file failed</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>最初と最後のリズム線の外にあり出力しないマーク</source>
        <translation>Marks outside the first and last rhythm lines, left out</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>sdwファイル (*.sdw)|*.sdw</source>
        <translation>Drawing files (*.sdw)|*.sdw</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>midファイル (*.mid)|*.mid</source>
        <translation>MIDI files (*.mid)|*.mid</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MusicXMLファイル (*.musicxml)|*.musicxml</source>
        <translation>MusicXML files (*.musicxml)|*.musicxml</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>圧縮MusicXMLファイル (*.mxl)|*.mxl</source>
        <translation>Compressed MusicXML files (*.mxl)|*.mxl</translation>
    </message>
</context>
<context>
    <name>sonarod::converter::ConverterWindow</name>
    <message>
        <location filename="../converter/ui/converter_window.cpp" line="+30"/>
        <source>ファイル (&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>開く (&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>終了 (&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ヘルプ (&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>バージョン情報 (&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>sdw2mid  Ver.0.90  by the SonaroD developers

ユーザーガイド: SonaroD の ヘルプ(H) → サポートページ (S), または F1</source>
        <translation>sdw2mid  Ver.0.90  by the SonaroD developers

User guide: in SonaroD, Help (H) → Support Page (S), or F1</translation>
    </message>
</context>
</TS>
